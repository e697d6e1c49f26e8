// Tests of app/screen_frame.h.
#include "app/screen_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

namespace vorn::testing {
namespace {

// Tests the screen header, the Enter prompt and the exit banner by comparing rows of the fixture's
// screen as text and as runs of colour, such as "09*77" for 77 cells of attribute 09. The fixture
// sets the log file, the board name and three distinct colours before anything is drawn. The
// banner does not return: it ends in a ProgramExit, so its test catches that first and then
// inspects the screen, the log and the clock.
const std::string kLine77 = [] {
  std::string line;
  for (int i = 0; i < 77; ++i) line += "─";
  return line;
}();
// The line character takes three bytes in UTF-8, so 76 of them are 228 bytes; cutting at 76 would
// split the text after 25 characters.
const std::string kLine76 = kLine77.substr(0, 76 * 3);

struct Frame : ScreenFixture {
  Frame() {
    fixture.door->session.logFileName = fixture.dir.path() + "/vorn.log";
    fixture.door->session.bbsName = "The Test Board";
    ByteView config = app.config.view();
    config.setI16(stats_config::kSeparatorColour, 9);
    config.setI16(stats_config::kHeadingColour, 14);
    config.setI16(stats_config::kPromptColour, 13);
  }
};

TEST(ScreenFrameTest, TheHeaderIsTheTitleAndTheHeadingBetweenSeparators) {
  Frame frame;
  ClearScreen(*frame.fixture.door);
  // Cells right of the text keep the colour the clearing left, so it is read here and written as
  // two hex digits into each expected row; every row's runs add up to 80, as in 34 + 46.
  const std::uint8_t blank = frame.fixture.screen.attribute();
  WriteScreenHeader(frame.app, ":Caller Statistics");
  const std::string rest = " " + std::string(1, "0123456789ABCDEF"[blank >> 4]) +
                           std::string(1, "0123456789ABCDEF"[blank & 15]);
  ExpectedScreen expected(blank);
  expected.row(1, "Brimlow Statistics Generator v1.09", "0F*34" + rest + "*46")
      .row(2, kLine77, "09*77" + rest + "*3")
      .row(3, "Caller Statistics", "0E*17" + rest + "*63")
      .row(4, kLine77, "09*77" + rest + "*3");
  EXPECT_EQ(ScreenPicture(frame.fixture.screen), expected.picture());
  EXPECT_EQ(CursorRow(*frame.fixture.door), 5);
  EXPECT_EQ(CursorColumn(*frame.fixture.door), 1);
}

TEST(ScreenFrameTest, PressEnterLeavesTheCursorAfterThePromptAndTakesOneKey) {
  Frame frame;
  frame.fixture.keyboard.type("xy");
  MoveCursor(*frame.fixture.door, 1, 20);
  PressEnter(frame.app);
  EXPECT_EQ(RowText(frame.fixture.screen, 20), "Press <─┘ to continue");
  EXPECT_EQ(frame.fixture.screen.cell(1, 20).attribute, 13);
  EXPECT_EQ(CursorRow(*frame.fixture.door), 20);
  // The prompt is 21 columns wide from column 1, which leaves the cursor at 22.
  EXPECT_EQ(CursorColumn(*frame.fixture.door), 22);
  EXPECT_EQ(frame.fixture.screen.attribute(), 13);
  // The second key is still there for the next read.
  EXPECT_EQ(GetKey(*frame.fixture.door), 'y');
}

TEST(ScreenFrameTest, TheExitBannerIsDrawnLoggedAndEndsWithCodeZero) {
  Frame frame;
  try {
    ShowExitBanner(frame.app);
    FAIL() << "the banner returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  const TextScreen& screen = frame.fixture.screen;
  // The banner's rows begin with a blank, so the 76 line characters plus that blank make the run
  // of 77.
  EXPECT_EQ(RowText(screen, 1), " " + kLine76);
  EXPECT_EQ(AttributeRuns(screen, 1).substr(0, 5), "09*77");
  EXPECT_EQ(RowText(screen, 2), " Brimlow Statistics Generator");
  EXPECT_EQ(AttributeRuns(screen, 2).substr(0, 5), "0E*29");
  EXPECT_EQ(RowText(screen, 3), " " + kLine76);
  EXPECT_EQ(RowText(screen, 4), "");
  EXPECT_EQ(RowText(screen, 5), " Thank your SysOp for using VORN v1.09!");
  EXPECT_EQ(AttributeRuns(screen, 5).substr(0, 5), "0F*39");
  EXPECT_EQ(RowText(screen, 6), "");
  EXPECT_EQ(RowText(screen, 7), "");
  EXPECT_EQ(RowText(screen, 8), " Now let's return to: The Test Board");
  // Twelve characters take in both runs and the space after them, so the second run must be
  // exactly 14 cells, the length of the board name.
  EXPECT_EQ(AttributeRuns(screen, 8).substr(0, 12), "0F*22 0E*14 ");
  EXPECT_EQ(CursorRow(*frame.fixture.door), 9);
  EXPECT_NE(frame.fixture.dir.read("VORN.LOG").find("VORN v1.09, returning to the BBS\r\n"),
            std::string::npos);
  EXPECT_GE(frame.fixture.clock.elapsedMilliseconds(), 1450u);  // 1500 ms to the tick
}

}  // namespace
}  // namespace vorn::testing
