#include "game/shell/menus.h"

#include <gtest/gtest.h>

#include "game/dialogs/progress_dialog.h"
#include "game/shell/main_loop.h"
#include "host/testing.h"
#include "host/user.h"

namespace {

TEST(MenuItemTextTest, TheLastSlashBecomesAControlAccelerator) {
  struct Case {
    const char* text;
    const char* shown;
    uint8_t key;
  } cases[] = {
      {"Journal/j", "Journal\tCtrl+J", 'J'},
      {"A/b/c", "A/b\tCtrl+C", 'C'},
      {"Plain", "Plain", 0},
      {"Ends/", "Ends\tCtrl+", '+'},
      {"Digit/5", "Digit\tCtrl+5", '5'},
  };
  for (const Case& c : cases) {
    uint8_t key = 1;
    EXPECT_EQ(ScenarioItemText(c.text, &key), c.shown) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
  }
}

// A Help command that waits (here behind a loading map's progress dialog) runs nothing, but still ends the pump's
// pass after one message: of two messages waiting, the command's pump takes one.
TEST(MenuCommandTest, AHeldHelpCommandStillEndsThePumpAfterOneMessage) {
  HostTestResetWindowSystem();  // no message or timer left by an earlier test
  ProgressDialog loading;
  ProgressDialog::SetCurrent(&loading);
  SetRunStateBits(kRunRunning);
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 1, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 2, 0));
  EXPECT_EQ(HandleMenuCommand(kHelpItemBase), 0);
  MSG left;
  ASSERT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(left.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
  ClearRunStateBits(kRunRunning);
  ProgressDialog::SetCurrent(nullptr);
}

}  // namespace
