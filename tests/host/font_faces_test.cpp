// The font database is read on a thread of its own as the program starts. The libraries under the windows fork
// helpers of their own meanwhile (the message bus's launcher as the video starts): a copy of the program made by
// fork in that time holds the whole database, since the fork waits for the reading to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/src/font_faces.h"
#include "tests/support/child_process.h"

namespace {

void Say(const std::string& text) {
  if (write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

constexpr const char* kCopyListed = "[the copy lists ";

// The reading begins once in a process: this half runs in a child of its own, where nothing has read fonts yet.
TEST(FontReading, ChildProcess) {
  if (ChildRole() == nullptr) GTEST_SKIP() << "the child half of the font reading test";
  const pid_t program = getpid();
  host::gdi::BeginLoadingFonts();
  const pid_t copy = fork();
  if (copy == 0) {
    // A copy left waiting ends with the test's child.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != program) std::_Exit(1);
    Say(kCopyListed + std::to_string(host::gdi::InstalledFamilies().size()) + " families]\n");
    std::_Exit(0);
  }
  int status = 0;
  while (copy > 0 && waitpid(copy, &status, 0) < 0 && errno == EINTR) {
  }
  std::_Exit(copy > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 9);
}

TEST(FontReading, AProcessForkedWhileTheFontsAreReadHasThemAll) {
  ChildOutcome outcome = RunTestInChild("FontReading.ChildProcess", "fork while reading", {}, 30);
  ASSERT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.timedOut) << outcome.output;
  EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode << "\n" << outcome.output;
  const size_t at = outcome.output.find(kCopyListed);
  ASSERT_NE(at, std::string::npos) << outcome.output;
  EXPECT_EQ(std::strtoul(outcome.output.c_str() + at + std::strlen(kCopyListed), nullptr, 10),
            host::gdi::InstalledFamilies().size())
      << outcome.output;
  EXPECT_FALSE(HasSanitizerReport(outcome.output)) << outcome.output;
}

}  // namespace
