// Tests of the sysop's security-level prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/sysop/sysop.h"
#include "door/sysop/sysop_facilities.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/status_line.h"
#include "support/door_fixture.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::DoorFixture;
using testing::kRemoteSpeed;
using testing::RowBytes;
using testing::SysopTest;

// Types at the Alt-S prompt and checks the level stored in the caller's record, the prompt's text
// and what becomes of keys that are not for the prompt. The entry starts as the present level, 100
// at first in these tests, and reaches the record only through Enter. The table's cases get a door
// of their own; the later tests step through the prompt from the idle hook or set the busy flag.
TEST_F(SysopTest, SecurityPromptDigitsBackspaceEscapeAndEnter) {
  const struct {
    std::string name;
    std::string keys;
    std::uint16_t expected;
  } cases[] = {
      {"first digit replaces", "25\r", 25},
      {"backspace takes the last digit", "\x08\r", 10},
      {"DEL works as backspace", "\x7F\r", 10},
      {"digits after a backspace extend",
       "\x08"
       "5\r",
       105},
      {"escape cancels", "12\x1b", 100},
      {"no digit beyond 65000", "99999\r", 9999},
      {"65000 is the top", "65000\r", 65000},
      {"65001 stops at 6500", "65001\r", 6500},
      {"an emptied entry keeps the level", "\x08\x08\x08\r", 100},
      {"zero", "0\r", 0},
      {"leading zero dropped", "07\r", 7},
      {"other keys ignored", "x7-\r", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture local;
    local.startAs(true, false, 0);
    InstallHotkeys(*local.door, local.sysop);
    // The start of the table's traces: backspace makes 100 into 10, and a 5 then makes 105. For
    // 65001 the entry grows to 6500, and the last digit is refused because the result would pass
    // 65000.
    local.door->session.caller().setU16(user_record::kSecurity, 100);
    local.keyboard.press(scan::kAltS);
    local.keyboard.type(c.keys);
    PollInput(*local.door);
    EXPECT_EQ(local.door->session.caller().u16(user_record::kSecurity), c.expected);
    EXPECT_TRUE(local.keyboard.keys.empty());
    EXPECT_EQ(local.door->input.localKeys, "");
  }
}

TEST_F(SysopTest, SecurityPromptShowsOnTheStatusRowsAndPutsThemBack) {
  start(kRemoteSpeed);
  // A cell on the prompt's row with a colour of its own, to show that character and attribute both
  // return.
  fx.screen.setCell(3, 24, Cell{'Z', 0x05});
  fx.line.type("9");  // the caller's key is not the sysop's digit
  std::vector<std::string> prompts;
  fx.clock.onIdle = [&] {
    prompts.push_back(RowBytes(fx.screen, 24));
    // One key per idle call lets the hook see 100_ before the 5 and 5_ before Enter.
    if (prompts.size() == 1) fx.keyboard.type("5");
    if (prompts.size() == 2) fx.keyboard.type("\r");
  };
  press(scan::kAltS);
  for (int poll = 0; poll < 10 && security() == 100; ++poll) PollInput(door());
  ASSERT_GE(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Enter new security: 100_");
  EXPECT_EQ(prompts[1], "Enter new security: 5_");
  EXPECT_EQ(security(), 5);
  EXPECT_EQ(fx.screen.cell(3, 24), (Cell{'Z', 0x05}));
  EXPECT_EQ(door().input.remoteKeys, "9");
  // With the status line shown, the page comes back with the new level.
  ShowStatusPage(door(), 1);
  fx.clock.onIdle = nullptr;
  fx.keyboard.press(scan::kAltS);
  fx.keyboard.type("7\r");
  pollAll();
  EXPECT_NE(RowBytes(fx.screen, 24).find("Security:     7"), std::string::npos);
}

TEST_F(SysopTest, SecurityAndPagingPromptsDoNothingWhileTheSysopIsBusy) {
  start();
  door().input.sysopBusy = true;
  fx.keyboard.press(scan::kAltS);
  fx.keyboard.type("5\r");
  fx.keyboard.press(scan::kAltO);
  fx.keyboard.type("n");
  pollAll();
  EXPECT_EQ(security(), 100);
  EXPECT_FALSE(fx.dir.exists("PageStat.RA"));
  // Only the ordinary keys arrive here, in typing order; Alt-S and Alt-O are used up without
  // opening a prompt.
  EXPECT_EQ(door().input.localKeys, "5\rn");
}

}  // namespace
}  // namespace vorn
