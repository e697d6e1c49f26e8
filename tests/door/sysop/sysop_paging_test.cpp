// Tests of the sysop's paging options and the page state they store.
#include <gtest/gtest.h>

#include <string>

#include "door/sysop/sysop.h"
#include "door/sysop/sysop_facilities.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "support/door_fixture.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::DoorFixture;
using testing::RowBytes;
using testing::SysopTest;

// Presses Alt-O with the answer keys queued behind it and reads back the byte that the choice
// leaves in PageStat.RA. The file is looked for in the fixture's own directory, so raSystemDir
// must point there before the poll. A last run on the shared fixture looks at the prompt row while
// a choice is pending.
TEST_F(SysopTest, PagingOptionsStoreTheStateInPageStat) {
  const struct {
    std::string keys;
    int expected;  // -1: no file
  } cases[] = {{"h", 1}, {"O", 2}, {"n", 3}, {"x\x1b", -1}, {"zN", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new directory for each case, or a file from an earlier one would hide that x and Escape
    // write nothing.
    DoorFixture local;
    local.startAs(true, false, 0);
    InstallHotkeys(*local.door, local.sysop);
    local.door->session.raSystemDir = local.dir.path() + "/";
    std::string prompt;
    local.clock.onIdle = [&] { prompt = RowBytes(local.screen, 24); };
    local.keyboard.press(scan::kAltO);
    local.keyboard.type(c.keys);
    PollInput(*local.door);
    if (c.expected < 0) {
      EXPECT_FALSE(local.dir.exists("PageStat.RA"));
    } else {
      EXPECT_EQ(local.dir.read("PageStat.RA"), std::string(1, static_cast<char>(c.expected)));
    }
    EXPECT_EQ(RowBytes(local.screen, 24), "");
  }
  // The prompt as the sysop sees it while choosing.
  start();
  std::string prompt;
  // Reads the row before typing Escape, because it is blank again once the prompt ends.
  fx.clock.onIdle = [&] {
    prompt = RowBytes(fx.screen, 24);
    fx.keyboard.type("\x1b");
  };
  press(scan::kAltO);
  EXPECT_EQ(prompt, "Paging options: Paging Hours/Off/oN. (H/O/N)");
}

}  // namespace
}  // namespace vorn
