// Tests of stats/distributions.h.
#include "stats/distributions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/app.h"
#include "support/screen_fixture.h"
#include "support/screen_frames.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

// A door with band counters as the scan leaves them; four of the twenty
// users fall into no age band. Local by default, a remote ANSI caller on
// request.
struct DistributionScreens : ScreenFixture {
  // The month bands add up to all 20 users, the age bands only to 16. A speed of 0 makes the
  // session local, and any other gives it a caller's line.
  explicit DistributionScreens(std::uint16_t speed = 0) : ScreenFixture(speed) {
    SetFrameColours(app);
    app.stats.totalUsers = 20;
    app.stats.lastCallBins = {8, 5, 3, 2, 0, 0, 0, 0, 0, 0, 2};
    app.stats.ageBins = {1, 0, 2, 5, 4, 3, 0, 0, 0, 0, 1};
    // One Enter waits in the keyboard for the prompt at the foot of the screen, so each fixture
    // serves one screen.
    fixture.keyboard.type("\r");
  }
};

// Colours are written as runs of a hexadecimal attribute times a number of columns, and the runs
// of a row add up to 80: here 21 for the prompt and 59 for the rest. The screen is returned by
// value so that a test can chain its own rows onto it.
ExpectedScreen Framed(const std::string& heading) {
  ExpectedScreen screen = FramedScreen(heading);
  screen.row(20, "Press <─┘ to continue", "0D*21 03*59");
  return screen;
}

TEST(DistributionsTest, LastCallMonthsAsDrawn) {
  DistributionScreens screens;
  ShowLastCallMonths(screens.app);
  // The colour runs give the layout: the label takes 12 columns and the gap 17, so the count
  // starts in column 30 and, after a gap of 14, the share in column 45. The share is padded to
  // five columns, which is why the blank before 0.00 has the share's colour too. Longer labels
  // only shorten the first gap.
  const std::string expected =
      Framed("Last time called")
          .row(6, "   Month                Total Users    % of Total Users", "0B*55 03*25")
          .row(8, "  This month                 8              40.00",
               "0A*12 03*17 0A*1 03*14 0A*5 03*31")
          .row(9, "  1 month  ago               5              25.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(10, "  2 months ago               3              15.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(11, "  3 months ago               2              10.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(12, "  4 months ago               0               0.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(13, "  5 months ago               0               0.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(14, "  6 months ago               0               0.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(15, "  7 months ago               0               0.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(16, "  8 months ago               0               0.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(17, "  9 months ago               0               0.00",
               "0A*15 03*14 0A*1 03*14 0A*5 03*31")
          .row(18, " 10 months or more ago       2              10.00",
               "0A*23 03*6 0A*1 03*14 0A*5 03*31")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
  // The cursor is left on the prompt's row, and the empty keyboard shows that the screen took the
  // Enter and did not return without waiting.
  EXPECT_EQ(screens.fixture.screen.cursorRow(), 20);
  EXPECT_TRUE(screens.fixture.keyboard.keys.empty());
}

TEST(DistributionsTest, AgeStatisticsAsDrawn) {
  // The shares are of every user read, so the column adds up to 80.
  DistributionScreens screens;
  ShowAgeStatistics(screens.app);
  // The labels are shorter here, so the count starts in column 20 and the share in column 35. The
  // second row shows that an empty band is still drawn.
  const std::string expected =
      Framed("Age Statistics")
          .row(6, "   Age        Total Users    % of Total Users", "0B*45 03*35")
          .row(8, "  1 - 10           1               5.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(9, " 11 - 15           0               0.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(10, " 16 - 20           2              10.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(11, " 21 - 25           5              25.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(12, " 26 - 30           4              20.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(13, " 31 - 35           3              15.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(14, " 36 - 40           0               0.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(15, " 41 - 45           0               0.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(16, " 46 - 50           0               0.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(17, " 51 - 60           0               0.00", "0A*8 03*11 0A*1 03*14 0A*5 03*41")
          .row(18, " 61 or older       1               5.00", "0A*12 03*7 0A*1 03*14 0A*5 03*41")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
}

TEST(DistributionsTest, SharesOfAllUsersAndOfNone) {
  // With no users at all the share must be 0.00 even when a band holds a count, so nothing is
  // divided by zero.
  struct Case {
    std::int32_t totalUsers;
    std::int16_t firstBand;
    const char* share;  // from the percentage column on
  };
  // The two shares of 32 users are exact in binary, so they are true ties and not products of an
  // inexact fraction. Rounding to even would give 3.12 and 15.62.
  const Case cases[] = {
      {7, 7, "100.00"},  // one column wider than the others
      {0, 0, " 0.00"},   // an empty user base
      {0, 3, " 0.00"},  {3, 1, "33.33"},
      {32, 1, " 3.13"},  // 3.125 rounds away from zero, not to the even 3.12
      {32, 5, "15.63"},  // 15.625
  };
  for (const Case& c : cases) {
    // A new door for each case, with a clean screen and an Enter of its own.
    DistributionScreens screens;
    screens.app.stats.totalUsers = c.totalUsers;
    screens.app.stats.ageBins = {c.firstBand, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ShowAgeStatistics(screens.app);
    // Index 34 is column 35, where the share starts. The leading blank of the padded values is
    // part of the comparison.
    EXPECT_EQ(RowText(screens.fixture.screen, 8).substr(34), c.share)
        << c.totalUsers << " " << c.firstBand;
    EXPECT_EQ(RowText(screens.fixture.screen, 9).substr(34), " 0.00");
  }
}

TEST(DistributionsTest, CountsInTheirShortestForm) {
  DistributionScreens screens;
  // Counts are written from their column to the right, sign included, and the share keeps its own
  // place: -32768 takes columns 30 to 35 and the share still starts in 45. Its value, -100.003, is
  // shown as -100.00.
  screens.app.stats.lastCallBins = {32767, -32768, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  screens.app.stats.totalUsers = 32767;
  ShowLastCallMonths(screens.app);
  EXPECT_EQ(RowText(screens.fixture.screen, 8),
            "  This month                 32767          100.00");
  EXPECT_EQ(RowText(screens.fixture.screen, 9),
            "  1 month  ago               -32768          -100.00");
}

// At 9 999 999 users the counts, written from their column in their
// shortest form, still stand clear of the shares, and no row reaches the
// screen's last column.
TEST(DistributionsTest, CountsOfTheLargestBoardStayInTheirColumns) {
  // Both screens go through the same checks by function pointer; comparing the pointer below picks
  // the labels and columns that belong to each.
  for (void (*show)(App&) : {ShowLastCallMonths, ShowAgeStatistics}) {
    DistributionScreens screens(38400);
    screens.app.stats.totalUsers = 9999999;
    screens.app.stats.lastCallBins = {9999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1234567};
    screens.app.stats.ageBins = {9999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1234567};
    show(screens.app);
    const bool months = show == ShowLastCallMonths;
    // Seven digits from column 30 end in 36 and leave eight blank columns before the share in 45.
    // On the age screen they run from 20 to 26, with the share in 35.
    const int count = months ? 30 : 20;
    const int share = months ? 45 : 35;
    EXPECT_EQ(
        RowText(screens.fixture.screen, 8),
        PlacedRow(
            {{1, months ? "  This month" : "  1 - 10"}, {count, "9999999"}, {share, "100.00"}}));
    // 1234567 of 9999999 is 12.3457 percent, shown as 12.35. The last row has the longest label,
    // so it is the tightest one on the left.
    EXPECT_EQ(RowText(screens.fixture.screen, 18),
              PlacedRow({{1, months ? " 10 months or more ago" : " 61 or older"},
                         {count, "1234567"},
                         {share, "12.35"}}));
    // A character in column 80 can make a terminal wrap to the next line, which would shift the
    // rows below.
    EXPECT_LE(LastUsedColumn(screens.fixture.screen), 79);
    // The bytes sent down the line, played on a terminal, must draw the same picture as the local
    // screen, also with counts this wide.
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

TEST(DistributionsTest, EachScreenLogsItsName) {
  const std::pair<void (*)(App&), const char*> screensAndLines[] = {
      {ShowLastCallMonths, "Displaying the last time a user called"},
      {ShowAgeStatistics, "Displaying the Age Statistics"},
  };
  for (const auto& [show, line] : screensAndLines) {
    // Each screen gets its own door and directory, so the log of the first cannot satisfy the
    // check of the second.
    DistributionScreens screens;
    // The name must be set before the screen is shown. The log line is searched for and not
    // compared whole, so other text around it does not matter.
    screens.fixture.door->session.logFileName = "VORN.LOG";
    show(screens.app);
    EXPECT_NE(screens.fixture.dir.read("VORN.LOG").find(line), std::string::npos) << line;
  }
}

TEST(DistributionsTest, AnAnsiCallerSeesTheLocalScreen) {
  for (void (*show)(App&) : {ShowLastCallMonths, ShowAgeStatistics}) {
    DistributionScreens screens(38400);
    show(screens.app);
    // Checked first, so that a session which sent nothing to the caller fails here with a clear
    // cause and not as a difference between two pictures.
    ASSERT_FALSE(screens.fixture.line.received().empty());
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

}  // namespace
}  // namespace vorn::testing
