// Tests of the sysop's status line on the local screen.
#include <gtest/gtest.h>

#include <string>

#include "door/terminal/door.h"
#include "door/terminal/status_line.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::kHelpLine1;
using testing::kHelpLine2;
using testing::kMarkerAttribute;
using testing::kRemoteSpeed;
using testing::kStatusAttribute;
using testing::RowBytes;
using testing::RowInAttribute;
using testing::SysopTest;

// Shows the sysop's status line by function key or ShowStatusPage and reads it back from rows 24
// and 25. While a page is up the window ends at row 23, so output and scrolling stay off those
// rows; F10 gives all 25 back. RefreshStatusLine repaints fields whose values have changed.
// Ordinary output must be able to go on as before, so the attribute is kept, and the cursor too
// unless it stood on a row the page takes.
TEST_F(SysopTest, FunctionKeysShowThePagesInTheStatusColoursOnRowsTwentyFourAndTwentyFive) {
  start(kRemoteSpeed);
  // Sent and pending bytes are both dropped, so that the later check of sent sees only what the
  // page keys cause.
  fx.line.sent.clear();
  fx.line.pending.clear();
  press(scan::kF1);
  EXPECT_EQ(door().statusLine.mode, 1);
  const std::string row24 = RowBytes(fx.screen, 24);
  EXPECT_NE(row24.find("Test Caller"), std::string::npos) << row24;
  EXPECT_NE(row24.find("Springfield"), std::string::npos) << row24;
  EXPECT_NE(row24.find("Security:   100"), std::string::npos) << row24;
  EXPECT_NE(RowBytes(fx.screen, 25).find("Time left:    60 min"), std::string::npos);
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute));
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, kStatusAttribute));
  EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 23}));

  press(scan::kF1 + 8);  // F9
  EXPECT_EQ(RowBytes(fx.screen, 24), kHelpLine1);
  EXPECT_EQ(RowBytes(fx.screen, 25), kHelpLine2);
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute));
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, kStatusAttribute));

  for (std::uint8_t page = 2; page <= 8; ++page) {
    // Page 2 gives kF1 + 1, the F2 key, and page 8 gives F8.
    press(static_cast<std::uint8_t>(scan::kF1 + page - 1));
    EXPECT_EQ(door().statusLine.mode, page);
    EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute)) << int{page};
    EXPECT_NE(RowBytes(fx.screen, 24), "") << int{page};
    EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 23}));
  }
  // The status line is the sysop's: the caller receives none of it.
  fx.line.flush();
  // Empty even after the flush, so nothing was waiting in the buffer either.
  EXPECT_EQ(fx.line.sent, "");

  press(scan::kF10);
  EXPECT_EQ(door().statusLine.mode, StatusLineState::kNoStatusLine);
  EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 25}));
  EXPECT_EQ(RowBytes(fx.screen, 24), "");
  EXPECT_EQ(RowBytes(fx.screen, 25), "");
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, 0x07));
}

TEST_F(SysopTest, ShowingTheStatusLineKeepsTheCursorAndAttributeAndScrollingStopsAboveIt) {
  start();
  fx.screen.moveCursor(10, 25);
  fx.screen.setAttribute(0x4A);
  ShowStatusPage(door(), 1);
  EXPECT_EQ(fx.screen.absoluteColumn(), 10);
  // Row 25 no longer belongs to the window, so the cursor moves up to its last row and keeps its
  // column.
  EXPECT_EQ(fx.screen.absoluteRow(), 23);
  EXPECT_EQ(fx.screen.attribute(), 0x4A);
  fx.screen.moveCursor(5, 12);
  ShowStatusPage(door(), 9);
  EXPECT_EQ(fx.screen.absoluteColumn(), 5);
  EXPECT_EQ(fx.screen.absoluteRow(), 12);
  // Lines written at the bottom of the window scroll rows 1 to 23 only.
  fx.screen.moveCursor(1, 23);
  // Each line feed on row 23 scrolls the window by one: "one" goes up to 22, then to 21 when "two"
  // takes its place at 22.
  for (const char ch : std::string_view("one\r\ntwo\r\n"))
    fx.screen.put(static_cast<std::uint8_t>(ch));
  EXPECT_EQ(RowBytes(fx.screen, 22), "two");
  EXPECT_EQ(RowBytes(fx.screen, 24), kHelpLine1);
  ShowStatusPage(door(), 10);
  EXPECT_EQ(fx.screen.absoluteColumn(), 1);
  EXPECT_EQ(fx.screen.absoluteRow(), 23);
}

TEST_F(SysopTest, ChatRequestShowsABlinkingMarkerInItsOwnColours) {
  start();
  door().session.exitInfo().setU8(exit_info::kChatRequested, 1);
  ShowStatusPage(door(), 1);
  const std::string row25 = RowBytes(fx.screen, 25);
  const auto marker = row25.find("CHAT REQUEST");
  ASSERT_NE(marker, std::string::npos) << row25;
  // find counts from 0 and screen columns from 1, hence the + 1.
  EXPECT_EQ(fx.screen.cell(static_cast<int>(marker) + 1, 25).attribute, kMarkerAttribute);
  EXPECT_EQ(fx.screen.cell(1, 25).attribute, kStatusAttribute);
  // The request withdrawn: the refresh clears the marker.
  door().session.exitInfo().setU8(exit_info::kChatRequested, 0);
  RefreshStatusLine(door());
  EXPECT_EQ(RowBytes(fx.screen, 25).find("CHAT REQUEST"), std::string::npos);
  // The marker's colours must go with its text, so the whole row is checked.
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, kStatusAttribute));
}

TEST_F(SysopTest, RefreshPaintsTheMinutesLeftAndTheClockWhenTheyChange) {
  start();
  ShowStatusPage(door(), 1);
  // An attribute unlike the status colours, so a repaint that did not put it back would show.
  fx.screen.setAttribute(0x3C);
  setMinutes(42, 0);
  RefreshStatusLine(door());
  EXPECT_NE(RowBytes(fx.screen, 25).find("Time left:    42 min"), std::string::npos);
  EXPECT_EQ(fx.screen.attribute(), 0x3C);

  ShowStatusPage(door(), 2);  // the clock page, starting at 14:03:59
  EXPECT_NE(RowBytes(fx.screen, 24).find("Time: 14:03"), std::string::npos)
      << RowBytes(fx.screen, 24);
  // Two seconds carry 14:03:59 to 14:04:01, just enough to change the minute shown.
  fx.clock.advanceMilliseconds(2000);
  RefreshStatusLine(door());
  EXPECT_NE(RowBytes(fx.screen, 24).find("Time: 14:04"), std::string::npos)
      << RowBytes(fx.screen, 24);
  // Minutes left are not on the clock page: nothing there changes.
  setMinutes(41, 1);
  // Taken after the change from 42 to 41 but before the refresh, so a time field painted on the
  // wrong page would make the rows differ.
  const std::string clockRow = RowBytes(fx.screen, 25);
  RefreshStatusLine(door());
  EXPECT_EQ(RowBytes(fx.screen, 25), clockRow);
}

}  // namespace
}  // namespace vorn
