// Tests of door/sysop/sysop.h.
#include "door/sysop/sysop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/status_line.h"
#include "support/door_fixture.h"
#include "support/screen_picture.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::DoorFixture;
using testing::kRemoteSpeed;
using testing::RowBytes;
using testing::RowText;
using testing::SysopTest;

// Presses single hotkeys and follows what each one changes: the program's end, the line's DTR, the
// key queue, the minutes or the status line. A remote hang-up takes two steps, for the key lowers
// DTR and the guard ends the program at the next poll. A key without a handler goes to localKeys
// instead.
TEST_F(SysopTest, QuitEndsTheProgramAndHangUpEndsALocalSession) {
  start();
  EXPECT_EQ(exitCodeOf(scan::kAltQ), 0);
  // The first door has already ended its program, so the hang-up gets a new one.
  DoorFixture other;
  other.startAs(true, false, 0);
  InstallHotkeys(*other.door, other.sysop);
  other.keyboard.press(scan::kAltH);
  EXPECT_THROW(PollInput(*other.door), ProgramExit);
}

TEST_F(SysopTest, HangUpLowersDtrForARemoteCallerAndTheGuardEndsTheProgram) {
  start(kRemoteSpeed);
  press(scan::kAltH);
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_THROW(PollInput(door()), ProgramExit);
  EXPECT_NE(log().find("Carrier lost."), std::string::npos);
}

TEST_F(SysopTest, KeysWithoutHandlerAreQueuedAsExtendedKeys) {
  start();
  press(scan::kAltX);
  // The length is given because the string begins with a zero byte, at which a plain literal would
  // end.
  EXPECT_EQ(door().input.localKeys, std::string("\0\x2D", 2));
}

TEST_F(SysopTest, SysopNextTogglesAndShowsOnTheStatusLine) {
  start();
  ShowStatusPage(door(), 1);
  press(scan::kAltN);
  EXPECT_TRUE(fx.sysop.sysopNext);
  EXPECT_NE(RowBytes(fx.screen, 25).find("[SN]"), std::string::npos);
  press(scan::kAltN);
  EXPECT_FALSE(fx.sysop.sysopNext);
  EXPECT_EQ(RowBytes(fx.screen, 25).find("[SN]"), std::string::npos);
}

TEST_F(SysopTest, CursorUpGivesAMinuteAndCursorDownTakesOneWithItsWarning) {
  start();
  door().guard.perMinuteHook = WarnTimeLeft;
  // Two minutes left and ten used: the key moves one from used to left, giving 3 and 9. Cursor
  // down does the reverse, from 4 and 10 to 3 and 11.
  setMinutes(2, 10);
  press(scan::kUp);
  EXPECT_EQ(MinutesLeft(door()), 3);
  EXPECT_EQ(minutesUsed(), 9);
  setMinutes(4, 10);
  press(scan::kDown);
  EXPECT_EQ(MinutesLeft(door()), 3);
  EXPECT_EQ(minutesUsed(), 11);
  bool warned = false;
  for (int row = 1; row <= 25; ++row)
    warned = warned || RowText(fx.screen, row) == "WARNING -- Time remaining: 3 minutes!";
  EXPECT_TRUE(warned);
  EXPECT_TRUE(door().input.localKeys.empty());
}

TEST_F(SysopTest, LineNoiseSendsFiftyOneHarmlessBytes) {
  start(kRemoteSpeed);
  door().session.ansi = false;  // a plain caller gets the bytes as they are
  fx.line.flush();
  fx.line.sent.clear();
  press(scan::kAltG);
  const std::string noise = fx.line.received();
  EXPECT_EQ(noise.size(), 51u);
  for (const char byte : noise) {
    // The set is ten control codes and the backtick; find returning npos means the byte is none of
    // them.
    EXPECT_EQ(std::string_view("\x01\x06\x0B\x0C\x11\x13\x16\x17\x19\x1A`").find(byte),
              std::string_view::npos)
        << static_cast<int>(static_cast<std::uint8_t>(byte));
  }
}

}  // namespace
}  // namespace vorn
