// The scripted input's last resort: a script that has run out closes the window, and a dialog that does not end on
// the close (during a game the close asks the quit question, and is dropped while a map is read) fails its test
// within a bounded number of frames, named, and is ended, instead of running on. The game's own loop in that state
// sleeps out its frames.
#include "tests/support/dialog_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/dialogs/message_dialog.h"
#include "game/dialogs/progress_dialog.h"
#include "game/rules/game_state.h"
#include "game/shell/main_loop.h"
#include "game/shell/main_window.h"
#include "host/kernel.h"
#include "host/testing.h"
#include "tests/support/child_process.h"
#include "tests/support/script_harness.h"

namespace {

namespace sw = scenario_writer;
using namespace test_support::script;

class ScriptEndTest : public test_support::DialogHarness {
 protected:
  void SetUp() override {
    DialogHarness::SetUp();
    AddMessageLayout(sw::Canvas(400, 150));
    Config().layouts[15].name = "Loading.bmp";
    Config().layouts[15].elements = {{"bar", 20, 60, 301, 10}, {"label", 20, 20, 360, 20}};
    AddPicture("Pictures/Loading.bmp", sw::Canvas(400, 100));
    // The quit question: the close during a game runs this event, whose message the close cannot answer.
    AddEvent("QuitGame", {{Message("Quit the game?", {{"Quit", "quit"}, {"Keep playing", "keep"}})}});
    LoadWithWindow();
    SetGameInProgress(1);
  }
  void TearDown() override {
    SetGameInProgress(0);
    DialogHarness::TearDown();
  }
};

// The child half of the test below; the role names the way the close is lost.
TEST_F(ScriptEndTest, StuckDialogChild) {
  const char* role = ChildRole();
  if (role == nullptr) GTEST_SKIP() << "the child half of ADialogThatOutlivesTheCloseFailsItsTestAndEnds";
  const std::string way = role;
  if (way == "quit question") {
    // No steps: the close comes at the first frame and asks the quit question over the message.
    test_support::RunScripted(std::make_unique<MessageDialog>(nullptr, Made(Message("Welcome back."))), {});
  } else {
    // The script runs out while a map is read: the close is dropped there, and the message that follows runs on.
    test_support::InputScript script({});
    {
      ProgressDialog progress;
      ProgressDialog::SetCurrent(&progress);
      for (int i = 0; i < 4; ++i) progress.BeginPhase("Reading", 1);
      ProgressDialog::SetCurrent(nullptr);
    }
    ASSERT_TRUE(script.ClosedTheWindow());
    Dialog::RunModal(std::make_unique<MessageDialog>(nullptr, Made(Message("Welcome back."))));
  }
  std::printf("[the run came back]\n");
}

// A script that runs out over a dialog that the window's close does not end: the test fails at once, naming the
// dialog still open, and the run comes back rather than turning frames without end.
TEST_F(ScriptEndTest, ADialogThatOutlivesTheCloseFailsItsTestAndEnds) {
  struct Case {
    const char* way;
    const char* named;  // the dialog the failure names
  } cases[] = {
      {"quit question", "MessageDialog \"Quit the game?\""},
      {"read map", "MessageDialog \"Welcome back.\""},
  };
  for (const Case& c : cases) {
    const ChildOutcome outcome = RunTestInChild("ScriptEndTest.StuckDialogChild", c.way, {}, 120);
    ASSERT_TRUE(outcome.started) << c.way;
    EXPECT_FALSE(outcome.timedOut) << c.way << "\n" << outcome.output;
    EXPECT_TRUE(outcome.exited && outcome.exitCode != 0) << c.way << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("still open after the script closed the window"), std::string::npos)
        << c.way << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.named), std::string::npos) << c.way << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("[the run came back]"), std::string::npos) << c.way << "\n" << outcome.output;
  }
}

// The game's own loop in that state: the window closed during a game asks the quit question, and its modal loop
// still ends each frame at its deadline, sleeping (the manual clock moves only by the loop's waits here), rather
// than turning frames as fast as it can while nobody answers.
TEST_F(ScriptEndTest, TheQuitQuestionOfAClosedWindowWaitsOutEachFrame) {
  struct Looks {
    int32_t count = 0;
    DWORD closedAt = 0;
    bool answered = false;
    size_t openWhenAnswered = 0;
  } looks;
  HostTestSetQueueHook(
      [](void* context, bool idleBefore) {
        Looks& l = *static_cast<Looks*>(context);
        if (!idleBefore || l.answered) return;
        if (++l.count == 1) {
          l.closedAt = GetTickCount();
          HostTestCloseWindow(GetMainWindow()->GetNativeWindow());
          return;
        }
        // A second of the game's time, or far more looks than its frames could take: every dialog is answered.
        if (GetTickCount() - l.closedAt < 1000 && l.count < 2000) return;
        l.answered = true;
        l.openWhenAnswered = OpenDialogs().size();
        for (Dialog* dialog : std::vector<Dialog*>(OpenDialogs())) {
          if (auto* message = dynamic_cast<MessageDialog*>(dialog)) message->Dismiss();
        }
      },
      &looks);
  Dialog::RunModal(std::make_unique<MessageDialog>(nullptr, Made(Message("Welcome back."))));
  HostTestSetQueueHook(nullptr, nullptr);
  EXPECT_TRUE(looks.answered);
  EXPECT_EQ(looks.openWhenAnswered, 2u);  // the quit question over the message
  // About 30 frames in that second; a pump or two of the queue each.
  EXPECT_GE(GetTickCount() - looks.closedAt, 1000u);
  EXPECT_LE(looks.count, 100) << "looks at the queue in " << GetTickCount() - looks.closedAt << " ms";
}

}  // namespace
