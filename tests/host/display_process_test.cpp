// The program's process where its windows reach a display: what the display libraries leave at exit, and the
// processes of the file chooser, which must end with the program however the program ends. Each case runs in a
// child of this test program on a display of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/dialogs.h"
#include "host/kernel.h"
#include "host/testing.h"
#include "host/src/window_surface.h"
#include "host/user.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_display.h"

namespace {

constexpr const char* kPidFileVariable = "KESTRIVAL_TEST_CHOOSER_PID_FILE";
constexpr const char* kHelperPidFileVariable = "KESTRIVAL_TEST_CHOOSER_HELPER_PID_FILE";

// Ends the program as the framework's console handler does: through the exit list.
BOOL ExitOnControlEvent(DWORD) { std::exit(0); }

void Say(const std::string& text) {
  if (write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A window on the display, as the game's: the video library connects to the display and its session services.
HWND ShowWindowOnTheDisplay() {
  HostTestSetHeadless(false);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = PlainProc;
  windowClass.lpszClassName = "DisplayProcessTest";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "DisplayProcessTest", "Display", 0x86CA0000, 0, 0, 320, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr) ShowWindow(window, SW_SHOW);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  return window;
}


TEST(OnADisplay, ChildProcess) {
  const char* role = ChildRole();
  if (role == nullptr) GTEST_SKIP() << "the child half of the tests on a display";
  // "limited:N": the process may take N kB of address space, as under "ulimit -v N".
  if (std::string(role).starts_with("limited:")) {
    const rlim_t kilobytes = std::strtoull(role + 8, nullptr, 10);
    const rlimit limit{kilobytes * 1024, kilobytes * 1024};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(4);
  }
  HWND window = ShowWindowOnTheDisplay();
  if (window == nullptr) {
    Say("[no window on the display]\n");
    std::_Exit(2);
  }
  Say("[window shown]\n");
  if (std::string(role) == "exit") {
    DestroyWindow(window);
    return;  // the test program ends as the game does, through its exit list and the leak check
  }
  if (std::string(role).starts_with("limited:")) {
    HostWindowOutput output;  // had only where a renderer draws the window
    Say(HostTestWindowOutput(window, &output) ? "[window drawn]\n" : "[window not drawn]\n");
    std::_Exit(0);
  }
  char file[261] = "";
  OPENFILENAMEA record{};
  record.lStructSize = sizeof record;
  record.hInstance = GetModuleHandleA(nullptr);
  record.lpstrFile = file;
  record.nMaxFile = sizeof file;
  record.lpstrTitle = "Open";
  if (std::string(role) == "answer") {
    HostTestAnswerMessageBox(IDOK);  // a box is answered at once, not left open on the display
    const BOOL chosen = GetOpenFileNameA(&record);
    Say(std::string("[chosen ") + (chosen ? file : "nothing") + "]\n");
    for (const HostMessageBoxRecord& box : HostTestMessageBoxes()) Say("[box " + box.text + "]\n");
    std::_Exit(0);
  }
  // The control signal comes once the chooser's process runs; the program ends by it while the chooser is open,
  // through its console handler. A role ending in ":busy" stops the timers with the signal, so that the program
  // does not look at its queue again and the signal ends it by its default action.
  static int controlSignal = std::atoi(role);
  static bool busy = std::string(role).ends_with(":busy");
  SetConsoleCtrlHandler(ExitOnControlEvent, TRUE);
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    static bool sent = false;
    // The chooser's note of its process is made before it is written: only a note with something in it counts.
    struct stat note {};
    if (sent || stat(std::getenv(kPidFileVariable), &note) != 0 || note.st_size == 0) return;
    sent = true;
    if (busy) KillTimer(nullptr, id);
    kill(getpid(), controlSignal);
  });
  GetOpenFileNameA(&record);
  Say("[the chooser returned]\n");
  std::_Exit(3);
}

TEST(OnADisplay, ASanitizedRunEndsWithoutALeakReport) {
  VirtualDisplay display;
  if (!display.Ready()) GTEST_SKIP() << "no display server to test with";
  ChildOutcome outcome =
      RunTestInChild("OnADisplay.ChildProcess", "exit", {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}});
  ASSERT_TRUE(outcome.started);
  EXPECT_NE(outcome.output.find("[window shown]"), std::string::npos) << outcome.output;
  EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << "\n" << outcome.output;
  EXPECT_FALSE(HasSanitizerReport(outcome.output)) << outcome.output;
}

// A display that cannot be opened, where no headless run was asked for, ends the program at its first window with
// a message naming the display and status 1, rather than leaving it running with no window.
TEST(OnADisplay, ADisplayThatCannotBeOpenedEndsTheProgramWithAMessage) {
  struct Case {
    const char* display;
    const char* driver;  // SDL_VIDEODRIVER: the display's driver named, or none
    const char* named;   // what the message says of the display
  };
  for (const Case& given : {Case{":4093", "x11", "\":4093\""}, Case{"", "x11", "DISPLAY is not set"},
                            Case{":4093", "", "\":4093\""}}) {
    ChildOutcome outcome = RunTestInChild("OnADisplay.ChildProcess", "exit",
                                          {{"DISPLAY", given.display}, {"SDL_VIDEODRIVER", given.driver}});
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut) << outcome.output;
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.exitCode << "\n" << outcome.output;
    EXPECT_EQ(outcome.output.find("[window shown]"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(std::string("cannot open ")), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(given.named), std::string::npos) << outcome.output;
    EXPECT_FALSE(HasSanitizerReport(outcome.output)) << outcome.output;
  }
}

// A display's OpenGL driver takes more than a gigabyte of address space as it starts: under a smaller limit of it
// ("ulimit -v") the windows are drawn by the software renderer, and the program starts as it does without a limit.
TEST(OnADisplay, UnderAnAddressSpaceLimitTheWindowIsDrawnAllTheSame) {
  struct Case {
    uint64_t limit;  // bytes, UINT64_MAX for none
    bool accelerated;
  };
  const Case cases[] = {{UINT64_MAX, true},
                        {uint64_t{64} << 30, true},
                        {uint64_t{1500000} * 1024, false},
                        {uint64_t{700000} * 1024, false},
                        {host::kAcceleratedAddressSpace - 1, false}};
  for (const Case& c : cases) EXPECT_EQ(host::AcceleratedRendererFits(c.limit), c.accelerated) << c.limit;
#ifdef KESTRIVAL_TEST_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#else
  VirtualDisplay display(640, 480);
  if (!display.Ready()) GTEST_SKIP() << "no display server to test with";
  for (const char* kilobytes : {"700000", "1500000"}) {
    ChildOutcome outcome = RunTestInChild("OnADisplay.ChildProcess", std::string("limited:") + kilobytes,
                                          {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}});
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut) << kilobytes << "\n" << outcome.output;
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << kilobytes << ": " << outcome.exitCode << " signal "
                                                          << outcome.signal << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("[window drawn]"), std::string::npos) << kilobytes << "\n" << outcome.output;
  }
#endif
}

TEST(OnADisplay, TheChoosersProcessesEndWithTheProgram) {
  VirtualDisplay display;
  if (!display.Ready()) GTEST_SKIP() << "no display server to test with";
  // A chooser program of the test's own, first on the path: it starts a helper of its own, notes both processes
  // (itself last) and waits to be answered.
  TempFolder temp;
  temp.WriteFile("bin/zenity", "#!/bin/sh\nsleep 60 2>/dev/null &\necho $! > \"$" + std::string(kHelperPidFileVariable) +
                                   "\"\necho $$ > \"$" + std::string(kPidFileVariable) +
                                   "\"\nexec sleep 60 2>/dev/null\n");
  ASSERT_EQ(chmod(temp.PosixPath("bin/zenity").c_str(), 0755), 0);
  const std::string path = temp.PosixPath("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
  // Orphans come to this process, so that a process left behind can be seen and ended.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // Each control signal taken by the program's handler, and one that the program, not looking at its queue, lets
  // end it by the signal's default action.
  for (const std::string role : {"15", "2", "1", "15:busy"}) {
    const std::string pidFile = temp.PosixPath("chooser-" + role + ".pid");
    const std::string helperFile = temp.PosixPath("helper-" + role + ".pid");
    ChildOutcome outcome =
        RunTestInChild("OnADisplay.ChildProcess", role,
                       {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"PATH", path},
                        {kPidFileVariable, pidFile}, {kHelperPidFileVariable, helperFile}});
    ASSERT_TRUE(outcome.started);
    EXPECT_NE(outcome.output.find("[window shown]"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("[the chooser returned]"), std::string::npos) << outcome.output;
    EXPECT_FALSE(HasSanitizerReport(outcome.output)) << outcome.output;
    for (const std::string& file : {"chooser-" + role + ".pid", "helper-" + role + ".pid"}) {
      const std::string written = temp.ReadFile(file);
      ASSERT_FALSE(written.empty()) << role << ": the chooser never ran\n" << outcome.output;
      const pid_t process = static_cast<pid_t>(std::atoi(written.c_str()));
      int status = WaitForProcess(process, 5000);
      if (status == -1) {
        kill(process, SIGKILL);
        waitpid(process, &status, 0);
        ADD_FAILURE() << role << ": " << file << "'s process outlived the program";
      }
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A chooser that leaves a process of its own behind, holding its output open, has answered once it has gone.
TEST(OnADisplay, TheChoosersAnswerCountsOnceItHasGoneThoughItsOutputStaysOpen) {
  VirtualDisplay display;
  if (!display.Ready()) GTEST_SKIP() << "no display server to test with";
  TempFolder temp;
  temp.WriteFile("bin/zenity", "#!/bin/sh\n(exec sleep 60 2>/dev/null) &\necho /data/picked.ksav\n");
  ASSERT_EQ(chmod(temp.PosixPath("bin/zenity").c_str(), 0755), 0);
  const std::string path = temp.PosixPath("bin") + ":/usr/bin:/bin";
  ChildOutcome outcome = RunTestInChild(
      "OnADisplay.ChildProcess", "answer",
      {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"PATH", path}}, 20);
  ASSERT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.timedOut) << outcome.output;
  EXPECT_NE(outcome.output.find("[chosen C:\\data\\picked.ksav]"), std::string::npos) << outcome.output;
}

// A chooser that ran and ended otherwise than with a choice or Cancel (killed, crashed, or with a status of its own
// failures) is installed all the same: the choice ends as a Cancel and a box says that the chooser ended
// unexpectedly. Only a chooser that could not be run at all is told as not installed.
TEST(OnADisplay, AChooserThatEndsUnexpectedlyIsToldSoAndTheChoiceIsCancelled) {
  VirtualDisplay display;
  if (!display.Ready()) GTEST_SKIP() << "no display server to test with";
  constexpr const char* kEnded = "[box The file chooser ended unexpectedly.";
  constexpr const char* kNotInstalled = "[box No file chooser is installed.";
  struct Case {
    const char* name;
    const char* script;  // the chooser program, the only one on the path
    const char* box;     // the start of the box's text, or null for none
  };
  const Case cases[] = {
      {"killed", "#!/bin/sh\nkill -KILL $$\n", kEnded},
      {"crashed", "#!/bin/sh\nkill -SEGV $$\n", kEnded},
      {"failed", "#!/bin/sh\nexit 255\n", kEnded},
      {"cancelled", "#!/bin/sh\nexit 1\n", nullptr},
      {"not run", "#!/nonexistent/interpreter\n", kNotInstalled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    temp.WriteFile("bin/zenity", c.script);
    ASSERT_EQ(chmod(temp.PosixPath("bin/zenity").c_str(), 0755), 0);
    ChildOutcome outcome = RunTestInChild(
        "OnADisplay.ChildProcess", "answer",
        {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"PATH", temp.PosixPath("bin")}});
    ASSERT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut) << outcome.output;
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.output;
    EXPECT_NE(outcome.output.find("[chosen nothing]"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find(c.box == kEnded ? kNotInstalled : kEnded), std::string::npos) << outcome.output;
    if (c.box != nullptr) {
      EXPECT_NE(outcome.output.find(c.box), std::string::npos) << outcome.output;
    } else {
      EXPECT_EQ(outcome.output.find("[box "), std::string::npos) << outcome.output;
    }
    EXPECT_FALSE(HasSanitizerReport(outcome.output)) << outcome.output;
  }
}

}  // namespace
