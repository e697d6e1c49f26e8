// Tests of door/sysop/sysop_screen.h.
#include "door/sysop/sysop_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "door/terminal/door.h"
#include "door/terminal/status_line.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::kHelpLine1;
using testing::RowBytes;
using testing::RowInAttribute;
using testing::SysopTest;

// Presses page keys while the security prompt holds row 24, the row that the status line also
// uses. The prompt text has to stay intact, and the page chosen meanwhile takes effect on that row
// when Enter ends the prompt.
TEST_F(SysopTest, PageKeysDuringAPromptLeaveThePromptAndTakeEffectAfterIt) {
  start();
  ShowStatusPage(door(), 1);
  std::string prompt;
  fx.clock.onIdle = [&] {
    prompt = RowBytes(fx.screen, 24);
    fx.keyboard.type("\r");
  };
  fx.keyboard.press(scan::kAltS);
  fx.keyboard.press(scan::kF10);  // the status line goes while the sysop types
  pollAll();
  EXPECT_EQ(prompt, "Enter new security: 100_");
  EXPECT_EQ(door().statusLine.mode, StatusLineState::kNoStatusLine);
  EXPECT_EQ(RowBytes(fx.screen, 24), "");
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, 0x07));
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, 0x07));

  fx.keyboard.press(scan::kAltS);
  fx.keyboard.press(scan::kF1 + 8);  // and the help page comes
  pollAll();
  EXPECT_EQ(prompt, "Enter new security: 100_");
  EXPECT_EQ(RowBytes(fx.screen, 24), kHelpLine1);
  // The help page narrows the window to 23 rows again, after F10 had given rows 24 and 25 back.
  EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 23}));
}

}  // namespace
}  // namespace vorn
