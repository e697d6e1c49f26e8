// Tests of the sysop's chat with the caller.
#include <gtest/gtest.h>

#include <string>

#include "door/sysop/sysop_facilities.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "support/screen_picture.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::kRemoteSpeed;
using testing::RowText;
using testing::SysopTest;

// Runs the chat behind Alt-C from its opening text to its closing one and checks it on the local
// screen and, for a remote caller, in the bytes sent down the line. Keys queued for both sides
// feed it, and an Escape from the sysop has to be among them, since that key ends the chat.
TEST_F(SysopTest, ChatEchoesBothSidesUntilTheSysopPressesEscape) {
  start(kRemoteSpeed);
  fx.screen.clearWindow();
  door().session.chatStartText = "Sysop here:";
  door().session.chatEndText = "Bye now";
  fx.line.type(
      "hi`a15:\x1b\x0b"
      "X\r");  // the caller's ESC and codes do nothing
  bool frozen = false;
  // The sysop types only once the caller's input is used up, so the two sides land on separate
  // rows in a fixed order.
  fx.clock.onIdle = [&] {
    frozen = door().guard.timeFrozen;
    if (fx.line.incoming.empty() && fx.keyboard.keys.empty()) {
      fx.keyboard.type("yo\x08!");
      fx.keyboard.keys.push_back(PcKey{27, 0});
    }
  };
  press(scan::kAltC);
  for (int poll = 0; poll < 50 && !fx.keyboard.keys.empty(); ++poll) PollInput(door());
  EXPECT_TRUE(frozen);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_TRUE(door().output.markupEnabled);
  std::string screen;
  for (int row = 1; row <= 8; ++row) screen += RowText(fx.screen, row) + "|";
  EXPECT_NE(screen.find("Sysop here:"), std::string::npos) << screen;
  // Each | ends a row: the caller's 0x1B and 0x0B leave no trace before X, the a15 code stays as
  // typed, and y, o, backspace, ! comes out as y!.
  EXPECT_NE(screen.find("hi`a15:X|y!|"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Bye now"), std::string::npos) << screen;
  const std::string sent = fx.line.received();
  EXPECT_NE(sent.find("hi`a15:X\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Bye now"), std::string::npos);
}

TEST_F(SysopTest, ChatUsesTheLanguageTextsWhenNoneWereKept) {
  start();
  fx.keyboard.press(scan::kAltC);
  fx.keyboard.keys.push_back(PcKey{27, 0});
  pollAll();
  std::string screen;
  for (int row = 1; row <= 8; ++row) screen += RowText(fx.screen, row) + "|";
  EXPECT_NE(screen.find("Sysop breaking in for a chat:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Sysop chat mode ended"), std::string::npos) << screen;
}

}  // namespace
}  // namespace vorn
