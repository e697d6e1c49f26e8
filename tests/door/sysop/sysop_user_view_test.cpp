// Tests of the sysop's view of the caller's record.
#include <gtest/gtest.h>

#include <string>

#include "door/sysop/sysop_facilities.h"
#include "door/terminal/door.h"
#include "door/terminal/status_line.h"
#include "support/screen_picture.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::kRemoteSpeed;
using testing::kStatusAttribute;
using testing::RowBytes;
using testing::RowInAttribute;
using testing::SysopTest;

// Opens the caller's record with Alt-E, looks at it from the idle hook and closes it with a key.
// The view takes over the sysop's screen, status rows included, so cells, cursor and attribute
// have to return afterwards, and nothing may go to the caller. The busy flag is set while the view
// is up, and a flag that is already set keeps it from opening.
TEST_F(SysopTest, CallerRecordViewIsLocalAndPutsTheScreenBack) {
  start(kRemoteSpeed);
  ShowStatusPage(door(), 1);
  fx.screen.setCell(40, 10, Cell{'Q', 0x4E});
  fx.screen.moveCursor(7, 8);
  fx.screen.setAttribute(0x2B);
  const std::string before = testing::ScreenPicture(fx.screen);
  fx.line.flush();
  fx.line.sent.clear();
  std::string view;
  bool busy = false;
  // The view is there only while it waits for a key, so its picture and the busy flag are taken
  // here, before the space closes it.
  fx.clock.onIdle = [&] {
    view = testing::ScreenPicture(fx.screen);
    busy = door().input.sysopBusy;
    fx.keyboard.type(" ");
  };
  press(scan::kAltE);
  EXPECT_NE(view.find("Caller record"), std::string::npos);
  EXPECT_NE(view.find("Test Caller"), std::string::npos);
  EXPECT_NE(view.find("Springfield"), std::string::npos);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(door().input.sysopBusy);
  EXPECT_FALSE(door().output.localOnlyOutput);
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_EQ(fx.screen.absoluteColumn(), 7);
  EXPECT_EQ(fx.screen.absoluteRow(), 8);
  EXPECT_EQ(fx.screen.attribute(), 0x2B);
  EXPECT_EQ(fx.line.received(), "");
  EXPECT_EQ(door().input.localKeys, "");
}

TEST_F(SysopTest, StatusLineStaysOffTheCallerRecordViewAndComesBackUpToDate) {
  start();
  ShowStatusPage(door(), 1);
  int idles = 0;
  std::string viewRow25;
  fx.clock.onIdle = [&] {
    // The first pass changes the minutes and types nothing, so the view goes on waiting and a
    // refresh has time to touch row 25 before the second pass reads it.
    if (++idles == 1) {
      setMinutes(30, 0);  // the refresh would repaint the time field now
      return;
    }
    viewRow25 = RowBytes(fx.screen, 25);
    fx.keyboard.type(" ");
  };
  press(scan::kAltE);
  EXPECT_EQ(viewRow25, "");  // the view owns the row: no time field painted into it
  EXPECT_NE(RowBytes(fx.screen, 25).find("Time left:    30 min"), std::string::npos);
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute));
}

TEST_F(SysopTest, CallerRecordViewDoesNothingWhileTheSysopIsBusy) {
  start();
  door().input.sysopBusy = true;
  const std::string before = testing::ScreenPicture(fx.screen);
  fx.keyboard.press(scan::kAltE);
  fx.keyboard.type("x");
  pollAll();
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_TRUE(door().input.sysopBusy);
  // The x was not taken as the key that closes a view; it is queued like other typing.
  EXPECT_EQ(door().input.localKeys, "x");
}

}  // namespace
}  // namespace vorn
