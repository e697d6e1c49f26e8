// Tests of stats/histograms.h.
#include "stats/histograms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "support/screen_fixture.h"
#include "support/screen_frames.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

using Bounds = std::array<std::pair<std::int32_t, std::int32_t>, 11>;

// Both bounds belong to the range, and index 0 holds row 1. In row 11 the upper bound has no
// effect: the screen shows "101 or more", and 5000 calls still fall in it.
constexpr Bounds kCallRanges{{{0, 10},
                              {11, 20},
                              {21, 30},
                              {31, 40},
                              {41, 50},
                              {51, 60},
                              {61, 70},
                              {71, 80},
                              {81, 90},
                              {91, 100},
                              {101, 999}}};
// Row 1 holds exactly the users without messages, which is why its count can exceed the number of
// writers.
constexpr Bounds kMessageRanges{{{0, 0},
                                 {1, 10},
                                 {11, 50},
                                 {51, 100},
                                 {101, 500},
                                 {501, 1000},
                                 {1001, 2000},
                                 {2001, 5000},
                                 {5001, 10000},
                                 {10001, 20000},
                                 {20001, 30000}}};
// The last upper bound is 0, below its lower bound; that works because row 11 is tested by its
// lower bound alone.
constexpr Bounds kKilobyteRanges{{{0, 0},
                                  {1, 100},
                                  {101, 500},
                                  {501, 1000},
                                  {1001, 5000},
                                  {5001, 10000},
                                  {10001, 50000},
                                  {50001, 100000},
                                  {100001, 500000},
                                  {500001, 1000000},
                                  {1000001, 0}}};

// The table counts its rows from 1 and the array from 0, hence the minus one on each index. All
// eleven rows are replaced, so a test can call this again over the fixture's ranges.
void Fill(RangeTable& table, const Bounds& bounds) {
  for (int row = 1; row <= 11; ++row) {
    table.row(row) = {bounds[static_cast<std::size_t>(row - 1)].first,
                      bounds[static_cast<std::size_t>(row - 1)].second};
  }
}

// A door with one small statistics fixture: a local session by default, a
// remote ANSI caller at 38400 bps on request.
struct HistogramScreens : ScreenFixture {
  explicit HistogramScreens(std::uint16_t speed = 0) : ScreenFixture(speed) {
    SetFrameColours(app);
    // The view writes through to app.config, so the three colours below take effect in the app
    // itself.
    ByteView config = app.config.view();
    // Colour 14 is attribute 0E, the value HighlightedRows looks for; changing one means changing
    // the other.
    config.setI16(stats_config::kHighlightColour, 14);
    config.setI16(stats_config::kLabelColour, 2);
    config.setI16(stats_config::kValueColour, 15);
    Fill(app.ranges.calls, kCallRanges);
    Fill(app.ranges.messages, kMessageRanges);
    Fill(app.ranges.kilobytes, kKilobyteRanges);
    CompiledStats& stats = app.stats;
    // With 25 users one user is 4.00 percent, so the shares come out without rounding: 12 callers
    // in row 2 are 48.00.
    stats.totalUsers = 25;
    stats.callBins = {5, 12, 3, 0, 1, 0, 0, 0, 0, 0, 2};
    stats.messageBins = {12, 6, 3, 1, 0, 0, 0, 0, 0, 0, 0};
    // Fewer than the 12 users of the first message bin, so that row's share of writers is 120.00.
    stats.messageWriters = 10;
    stats.downloadBins = {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0};
    stats.uploadBins = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    stats.totalDownloadKb = 12345;
    stats.totalDownloadFiles = 67;
    stats.totalUploadKb = 1234567;
    stats.totalUploadFiles = 89;
    // The caller's own values choose the highlighted rows: 15 calls give row 2, no messages row 1,
    // 750 Kb downloaded row 4 and nothing uploaded row 1.
    ByteView caller = fixture.door->session.caller();
    caller.setI32(user_record::kTimesCalled, 15);
    caller.setU16(user_record::kMessagesPosted, 0);
    caller.setI32(user_record::kDownloadKb, 750);
    caller.setI32(user_record::kUploadKb, 0);
    // One Enter for the prompt of one screen. It comes from the local keyboard even in the remote
    // sessions, so a test that shows a second screen has to type another.
    fixture.keyboard.type("\r");
  }
};

// The caller statistics of the fixture; the caller's 15 calls light row 2.
std::string CallerStatisticsPicture() {
  return FramedScreen("Caller Statistics")
      .row(6, " Total Calls   Total Users    % of Total Users", "0B*46 03*34")
      .row(8, "  0 -  10            5              20.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(9, " 11 -  20           12              48.00", "0E*9 03*9 0E*4 03*14 0E*5 03*39")
      .row(10, " 21 -  30            3              12.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(11, " 31 -  40            0               0.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(12, " 41 -  50            1               4.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(13, " 51 -  60            0               0.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(14, " 61 -  70            0               0.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(15, " 71 -  80            0               0.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(16, " 81 -  90            0               0.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(17, " 91 - 100            0               0.00", "0A*9 03*9 0A*4 03*14 0A*5 03*39")
      .row(18, "101 or more          2               8.00", "0A*11 03*7 0A*4 03*14 0A*5 03*39")
      .row(20, "Press <─┘ to continue", "0D*21 03*59")
      .picture();
}

TEST(HistogramsTest, CallerStatisticsAsDrawn) {
  HistogramScreens screens;
  ShowCallerStatistics(screens.app);
  EXPECT_EQ(screens.picture(), CallerStatisticsPicture());
  // The prompt is 21 columns wide, and the cursor waits right behind it.
  EXPECT_EQ(screens.fixture.screen.cursorRow(), 20);
  EXPECT_EQ(screens.fixture.screen.cursorColumn(), 22);
  // One for the start and one for each of the eleven counters.
  EXPECT_EQ(screens.app.progressPhase, 12);
  EXPECT_TRUE(screens.fixture.keyboard.keys.empty());
}

TEST(HistogramsTest, MessageStatisticsAsDrawn) {
  HistogramScreens screens;
  // Each count is divided twice, by the 10 writers and by all 25 users: 6 in row 2 gives 60.00 and
  // 24.00. The 120.00 of row 1 is six wide, so its run grows to 6 and the next gap shrinks from 20
  // to 19. The longer labels from row 16 on take their extra columns from the gap behind them in
  // the same way, which keeps the counts in place.
  ShowMessageStatistics(screens.app);
  // Row 1 holds users without messages, whom the writers leave out: above 100.
  const std::string expected =
      FramedScreen("Message Statistics")
          .row(6, " Written Messages  Total Writers   % of Writing Users     % of Total Users",
               "0B*74 03*6")
          .row(8, "   0 -    0             12               120.00                   48.00",
               "0E*11 03*11 0E*4 03*15 0E*6 03*19 0E*5 03*9")
          .row(9, "   1 -   10              6               60.00                    24.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(10, "  11 -   50              3               30.00                    12.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(11, "  51 -  100              1               10.00                     4.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(12, " 101 -  500              0                0.00                     0.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(13, " 501 - 1000              0                0.00                     0.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(14, "1001 - 2000              0                0.00                     0.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(15, "2001 - 5000              0                0.00                     0.00",
               "0A*11 03*11 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(16, "5001 - 10000             0                0.00                     0.00",
               "0A*12 03*10 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(17, "10001 - 20000            0                0.00                     0.00",
               "0A*13 03*9 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(18, "20001 or more            0                0.00                     0.00",
               "0A*13 03*9 0A*4 03*15 0A*5 03*20 0A*5 03*9")
          .row(20, "       Total Writers:   10 of a total of 25 Users",
               "03*7 02*14 0F*5 02*15 0F*2 02*6 03*31")
          .row(21, "Press <─┘ to continue", "0D*21 03*59")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
  // This screen leaves the phase at 0, where the caller statistics leave it at 12.
  EXPECT_EQ(screens.app.progressPhase, 0);
}

TEST(HistogramsTest, DownloadStatisticsAsDrawn) {
  HistogramScreens screens;
  // Ten users turn the counts 4, 3, 2 and 1 into even shares of 40, 30, 20 and 10 percent.
  screens.app.stats.totalUsers = 10;
  ShowDownloadStatistics(screens.app);
  // The caller's 750 Kb light row 4, the range from 501 to 1000. The number of users in row 20 is
  // the sum of all the counters, the first row included: 4 + 3 + 2 + 1 = 10. Two footer lines put
  // the prompt in row 22. The label of row 17 is one column wider than the others, so the gap
  // behind it is 6 instead of 7.
  const std::string expected =
      FramedScreen("Download Statistics")
          .row(6, " Downloaded Kb's  Total Users    % of total Users", "0B*50 03*30")
          .row(8, "     0 -      0          4             40.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(9, "     1 -    100          3             30.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(10, "   101 -    500          2             20.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(11, "   501 -   1000          1             10.00",
               "0E*15 03*7 0E*4 03*13 0E*5 03*36")
          .row(12, "  1001 -   5000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(13, "  5001 -  10000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(14, " 10001 -  50000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(15, " 50001 - 100000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(16, "100001 - 500000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(17, "500001 - 1000000         0              0.00",
               "0A*16 03*6 0A*4 03*13 0A*5 03*36")
          .row(18, "1000001 or more          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(20, "Total Users who have downloaded something: 10 of a total of 10 Users",
               "02*42 0F*3 02*15 0F*2 02*6 03*12")
          .row(21, "Total Kb's downloaded: 12345 In 67 files", "02*23 0F*5 02*3 0F*3 02*6 03*40")
          .row(22, "Press <─┘ to continue", "0D*21 03*59")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
}

TEST(HistogramsTest, UploadStatisticsAsDrawn) {
  HistogramScreens screens;
  // Of 8 users, one is 12.50 percent and two are 25.00, both exact in two decimals.
  screens.app.stats.totalUsers = 8;
  ShowUploadStatistics(screens.app);
  // The layout is that of the downloads, but the figures come from the upload counters and the
  // caller's own uploads: 0 Kb light row 1. The footer adds 2 + 1 + 1 = 4.
  const std::string expected =
      FramedScreen("Upload Statistics")
          .row(6, " Uploaded Kb's    Total Users    % of total Users", "0B*50 03*30")
          .row(8, "     0 -      0          2             25.00",
               "0E*15 03*7 0E*4 03*13 0E*5 03*36")
          .row(9, "     1 -    100          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(10, "   101 -    500          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(11, "   501 -   1000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(12, "  1001 -   5000          1             12.50",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(13, "  5001 -  10000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(14, " 10001 -  50000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(15, " 50001 - 100000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(16, "100001 - 500000          0              0.00",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(17, "500001 - 1000000         0              0.00",
               "0A*16 03*6 0A*4 03*13 0A*5 03*36")
          .row(18, "1000001 or more          1             12.50",
               "0A*15 03*7 0A*4 03*13 0A*5 03*36")
          .row(20, "Total Users who have Uploaded something: 4 of a total of 8 Users",
               "02*40 0F*2 02*15 0F*1 02*6 03*16")
          .row(21, "Total Kb's Uploaded: 1234567 In 89 files", "02*21 0F*7 02*3 0F*3 02*6 03*40")
          .row(22, "Press <─┘ to continue", "0D*21 03*59")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
}

// Rows 1..11 as the caller sees them: 'H' highlighted, '.' in the line colour.
std::string HighlightedRows(const HistogramScreens& screens) {
  std::string rows;
  for (int row = 8; row <= 18; ++row) {
    const std::uint8_t attribute = screens.fixture.screen.cell(1, row).attribute;
    rows += attribute == 0x0E ? 'H' : attribute == 0x0A ? '.' : '?';
  }
  return rows;
}

TEST(HistogramsTest, CallerRowsFollowTheRangeRuleWithTheDropFileValues) {
  struct Case {
    const char* what;
    std::int32_t timesCalled;
    Bounds ranges;
    const char* rows;
  };
  // Each row is tested on its own with both bounds included, so the result can be several rows or
  // none. The value 15 lights two rows when 0 to 20 and 11 to 20 overlap, and no row when the
  // ranges jump from 10 to 16. Row 11 needs its lower bound alone: 5000 is above the 999 given
  // there and still lights it. The value -5 lies below the lowest bound.
  const Case cases[] = {
      {"inside one row", 15, kCallRanges, ".H........."},
      {"on a lower bound", 21, kCallRanges, "..H........"},
      {"on an upper bound", 100, kCallRanges, ".........H."},
      {"row 11 ignores its upper bound", 5000, kCallRanges, "..........H"},
      {"two overlapping rows",
       15,
       {{{0, 20},
         {11, 20},
         {21, 30},
         {31, 40},
         {41, 50},
         {51, 60},
         {61, 70},
         {71, 80},
         {81, 90},
         {91, 100},
         {101, 0}}},
       "HH........."},
      {"a gap between rows",
       15,
       {{{0, 10},
         {16, 20},
         {21, 30},
         {31, 40},
         {41, 50},
         {51, 60},
         {61, 70},
         {71, 80},
         {81, 90},
         {91, 100},
         {101, 0}}},
       "..........."},
      {"a negative value", -5, kCallRanges, "..........."},
  };
  for (const Case& c : cases) {
    HistogramScreens screens;
    // The ranges and the number of calls are replaced after the fixture has set its own and before
    // the screen is drawn, since the rows are coloured while drawing.
    Fill(screens.app.ranges.calls, c.ranges);
    screens.fixture.door->session.caller().setI32(user_record::kTimesCalled, c.timesCalled);
    ShowCallerStatistics(screens.app);
    EXPECT_EQ(HighlightedRows(screens), c.rows) << c.what;
  }
}

TEST(HistogramsTest, AnExcludedCallerSeesNoHighlightedRowOnAnyScreen) {
  for (void (*show)(App&) : {ShowCallerStatistics, ShowMessageStatistics, ShowDownloadStatistics,
                             ShowUploadStatistics}) {
    HistogramScreens screens;
    // The name goes into the fourth entry, so the check has to look past the first one. The
    // capacity is one less than the entry's size, which keeps the string within its own entry.
    screens.app.config.view().setStr(
        stats_config::kExcludedNames + 3 * stats_config::kExcludedNameSize,
        stats_config::kExcludedNameSize - 1, "Test Caller");
    show(screens.app);
    EXPECT_EQ(HighlightedRows(screens), "...........");
  }
  // The comparison is exact: another case is another name.
  HistogramScreens screens;
  // This name stands in the first entry and differs from the caller's in case alone, so row 2 is
  // lit as for a caller who is not excluded.
  screens.app.config.view().setStr(stats_config::kExcludedNames,
                                   stats_config::kExcludedNameSize - 1, "TEST CALLER");
  ShowCallerStatistics(screens.app);
  EXPECT_EQ(HighlightedRows(screens), ".H.........");
}

// 50000 fits an unsigned 16-bit field, but read as a signed one it would be -15536 and light no
// row. The range is set to start at 40000, also above the signed limit of 32767, so the highlight
// appears if the value is widened without a sign.
TEST(HistogramsTest, MessageValueWidensWithoutSign) {
  HistogramScreens screens;
  screens.app.ranges.messages.row(11) = {40000, 0};
  screens.fixture.door->session.caller().setU16(user_record::kMessagesPosted, 50000);
  ShowMessageStatistics(screens.app);
  EXPECT_EQ(HighlightedRows(screens), "..........H");
  EXPECT_EQ(RowText(screens.fixture.screen, 18).substr(0, 13), "40000 or more");
}

TEST(HistogramsTest, PercentColumnsWithoutDivisorShowZero) {
  HistogramScreens screens;
  // The counters keep their values, so a division by zero would really come up in both columns;
  // each must print 0.00 instead.
  screens.app.stats.totalUsers = 0;
  screens.app.stats.messageWriters = 0;
  ShowMessageStatistics(screens.app);
  for (int row = 8; row <= 18; ++row) {
    const std::string text = RowText(screens.fixture.screen, row);
    // Offsets count from 0 and screen columns from 1: offset 41 is column 42, where the share of
    // writers starts, and offset 66 is column 67, where the share of users starts. Both figures
    // have a leading blank, as they are below 10.
    EXPECT_EQ(text.substr(41, 5), " 0.00") << row;
    EXPECT_EQ(text.substr(66), " 0.00") << row;
  }
  EXPECT_EQ(RowText(screens.fixture.screen, 20),
            "       Total Writers:    0 of a total of 0 Users");
}

TEST(HistogramsTest, PercentagesKeepTheirLastDigitInOneColumn) {
  HistogramScreens screens;
  // One user of 400 is 0.25 percent, so small counts reach shares on both sides of 10: 39 gives
  // 9.75 and 40 gives 10.00.
  screens.app.stats.totalUsers = 400;
  screens.app.stats.callBins = {400, 21, 40, 39, 1, 2, 0, 0, 0, 0, 0};
  ShowCallerStatistics(screens.app);
  // From column 37 on: a share below 10 has one blank in front, 100 is one wider.
  const char* expected[] = {"100.00", " 5.25", "10.00", " 9.75", " 0.25", " 0.50"};
  for (int row = 8; row <= 13; ++row) {
    EXPECT_EQ(RowText(screens.fixture.screen, row).substr(36), expected[row - 8]) << row;
  }
}

TEST(HistogramsTest, HalfAHundredthRoundsAwayFromZeroInBothColumns) {
  HistogramScreens screens;
  // With 8 writers the shares 12.50, 62.50 and 37.50 need no rounding. With 32 users the same
  // counts give 3.125, 15.625 and 9.375. The first two tell the rules apart, because half to even
  // would print 3.12 and 15.62; the third becomes 9.38 either way.
  screens.app.stats.totalUsers = 32;
  screens.app.stats.messageWriters = 8;
  screens.app.stats.messageBins = {1, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  ShowMessageStatistics(screens.app);
  // Of 8 writers the shares are exact; of 32 users they end in a half.
  const char* writers[] = {"12.50", "62.50", "37.50"};
  const char* users[] = {" 3.13", "15.63", " 9.38"};
  for (int row = 8; row <= 10; ++row) {
    const std::string text = RowText(screens.fixture.screen, row);
    EXPECT_EQ(text.substr(41, 5), writers[row - 8]) << row;
    EXPECT_EQ(text.substr(66), users[row - 8]) << row;
  }
}

TEST(HistogramsTest, TransferFootersSumTheCountersAsShown) {
  // Overlapping rows count a user twice, and the sum goes on adding per showing
  // only what the rows show.
  HistogramScreens screens;
  screens.app.stats.totalUsers = 3;
  // 3 + 3 + 1 = 7 is more than the 3 users, and the footer must print the sum as it is, without
  // limiting it to the total.
  screens.app.stats.downloadBins = {3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ShowDownloadStatistics(screens.app);
  EXPECT_EQ(RowText(screens.fixture.screen, 20),
            "Total Users who have downloaded something: 7 of a total of 3 Users");
  // The first showing used up the fixture's Enter. The second must again give 7 and not 14, so the
  // sum has to start from zero each time.
  screens.fixture.keyboard.type("\r");
  ShowDownloadStatistics(screens.app);
  EXPECT_EQ(RowText(screens.fixture.screen, 20),
            "Total Users who have downloaded something: 7 of a total of 3 Users");
}

TEST(HistogramsTest, EachScreenLogsItsName) {
  // Pairs each screen with a part of its log line; the search below leaves open what stands before
  // it in the log.
  const std::pair<void (*)(App&), const char*> screensAndLines[] = {
      {ShowCallerStatistics, "Displaying the Caller Statistics"},
      {ShowMessageStatistics, "Displaying the Message Statistics"},
      {ShowDownloadStatistics, "Displaying the Download Statistics"},
      {ShowUploadStatistics, "Displaying the Upload Statistics"},
  };
  for (const auto& [show, line] : screensAndLines) {
    // A new fixture for each screen gives each one its own log and its own waiting Enter.
    HistogramScreens screens;
    screens.fixture.door->session.logFileName = "VORN.LOG";
    show(screens.app);
    EXPECT_NE(screens.fixture.dir.read("VORN.LOG").find(line), std::string::npos) << line;
  }
}

TEST(HistogramsTest, AnAnsiCallerSeesTheCallerStatisticsAsDrawn) {
  HistogramScreens screens(38400);
  ShowCallerStatistics(screens.app);
  // The caller's picture is compared with the stated one and not just with the local screen, so a
  // mistake made alike on both sides would still be noticed.
  EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), CallerStatisticsPicture());
  EXPECT_EQ(screens.picture(), CallerStatisticsPicture());
}

TEST(HistogramsTest, AnAnsiCallerSeesTheLocalScreen) {
  for (void (*show)(App&) : {ShowCallerStatistics, ShowMessageStatistics, ShowDownloadStatistics,
                             ShowUploadStatistics}) {
    HistogramScreens screens(38400);
    show(screens.app);
    // Stops the test if nothing was sent, so the comparison below always works on real output.
    ASSERT_FALSE(screens.fixture.line.received().empty());
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

// A caller on a UTF-8 terminal gets each character as its glyph's UTF-8;
// drawn by a terminal that reads UTF-8, the screen is the local one.
TEST(HistogramsTest, AUtf8CallerSeesTheLocalScreen) {
  for (void (*show)(App&) : {ShowCallerStatistics, ShowMessageStatistics, ShowDownloadStatistics,
                             ShowUploadStatistics}) {
    HistogramScreens screens(38400);
    // Set before the screen is drawn, because the characters are encoded as they are sent.
    screens.fixture.line.setCharset(LineCharset::kUtf8);
    show(screens.app);
    VtermScreen terminal;
    // The bytes have to be read as UTF-8 here. The frame and the prompt's arrow contain characters
    // outside ASCII, and these are the ones a wrong encoding would spoil.
    terminal.feedUtf8(screens.fixture.line.received());
    EXPECT_EQ(terminal.picture(), screens.picture());
  }
}

// A board at the largest size the screens are laid out for: 9 999 999 users,
// and only one of them writing. A count wider than four widens its column to
// the right, and a share of writers wider than 100.00 widens its column, so
// that each column's figures still end in one column; no row reaches the
// screen's last column, and the caller sees the screen as drawn.
struct WideHistograms : HistogramScreens {
  // The base constructor fills in the small board first, so ranges, colours, the caller's values
  // and the waiting Enter stay the same; the body replaces the statistics alone. The session is
  // remote, so the output on the line can be compared as well.
  WideHistograms() : HistogramScreens(38400) {
    CompiledStats& stats = app.stats;
    stats.totalUsers = 9999999;
    // Counts of seven, six, five, three and one digits stand in one column. Of 9999999 users,
    // 250000 are 2.50 percent, 12345 are 0.12, 999 round up to 0.01 and a single user rounds down
    // to 0.00.
    stats.callBins = {9999999, 250000, 12345, 999, 0, 0, 0, 0, 0, 0, 1};
    // With one writer the first row's share becomes 9999998 * 100 = 999999800.00, the widest
    // figure in the tables.
    stats.messageBins = {9999998, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    stats.messageWriters = 1;
    stats.downloadBins = {9999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    stats.uploadBins = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9999999};
    // Far beyond the range of 32 bits, so the kilobyte total has to stay a 64-bit number all the
    // way to the footer.
    stats.totalDownloadKb = 21474836460000000;
    stats.totalDownloadFiles = 2147483647;
    stats.totalUploadKb = 99999990;
    stats.totalUploadFiles = 9999999;
  }
};

using Rows = std::vector<std::pair<int, std::string>>;

TEST(HistogramsTest, WideCountsAndSharesWidenTheirColumns) {
  struct Case {
    const char* name;
    void (*show)(App&);
    // The text of a row left out of the list is not stated, but it still takes part in the
    // comparison with the caller's screen.
    Rows rows;  // rows whose text the case states
  };
  // The counts now end in column 25 instead of 22, having grown to the right into the gap, and the
  // shares still start in column 37. The 100.00 ends in column 42 and the smaller shares end in
  // column 41.
  Rows callers{
      {8, PlacedRow({{1, "  0 -  10"}, {19, "9999999"}, {37, "100.00"}})},
      {9, PlacedRow({{1, " 11 -  20"}, {20, "250000"}, {38, "2.50"}})},
      {10, PlacedRow({{1, " 21 -  30"}, {21, "12345"}, {38, "0.12"}})},
      {11, PlacedRow({{1, " 31 -  40"}, {23, "999"}, {38, "0.01"}})},
      {12, PlacedRow({{1, " 41 -  50"}, {25, "0"}, {38, "0.00"}})},
      {18, PlacedRow({{1, "101 or more"}, {25, "1"}, {38, "0.00"}})},
      {20, "Press <─┘ to continue"},
  };
  // The counts end in column 29 instead of 26. The share of writers still starts in column 42 and
  // grows to column 53, so 100.00 moves to column 48 and 0.00 to column 50 to end there too. The
  // share of users stays at column 67.
  Rows messages{
      {8, PlacedRow({{1, "   0 -    0"}, {23, "9999998"}, {42, "999999800.00"}, {67, "100.00"}})},
      {9, PlacedRow({{1, "   1 -   10"}, {29, "1"}, {48, "100.00"}, {68, "0.00"}})},
      {10, PlacedRow({{1, "  11 -   50"}, {29, "0"}, {50, "0.00"}, {68, "0.00"}})},
      {18, PlacedRow({{1, "20001 or more"}, {29, "0"}, {50, "0.00"}, {68, "0.00"}})},
      {20, "       Total Writers:    1 of a total of 9999999 Users"},
      {21, "Press <─┘ to continue"},
  };
  // Row 20 is the longest footer: with two counts of seven digits it is 78 columns wide, one short
  // of the limit checked below.
  Rows downloads{
      {8, PlacedRow({{1, "     0 -      0"}, {23, "9999999"}, {40, "100.00"}})},
      {9, PlacedRow({{1, "     1 -    100"}, {29, "0"}, {41, "0.00"}})},
      {18, PlacedRow({{1, "1000001 or more"}, {29, "0"}, {41, "0.00"}})},
      {20, "Total Users who have downloaded something: 9999999 of a total of 9999999 Users"},
      {21, "Total Kb's downloaded: 21474836460000000 In 2147483647 files"},
      {22, "Press <─┘ to continue"},
  };
  // Here the wide count stands in the last row, so the width has to be known before row 1 is
  // drawn: its single 0 already ends in column 29.
  Rows uploads{
      {8, PlacedRow({{1, "     0 -      0"}, {29, "0"}, {41, "0.00"}})},
      {18, PlacedRow({{1, "1000001 or more"}, {23, "9999999"}, {40, "100.00"}})},
      {20, "Total Users who have Uploaded something: 9999999 of a total of 9999999 Users"},
      {21, "Total Kb's Uploaded: 99999990 In 9999999 files"},
      {22, "Press <─┘ to continue"},
  };
  const Case cases[] = {
      {"callers", ShowCallerStatistics, callers},
      {"messages", ShowMessageStatistics, messages},
      {"downloads", ShowDownloadStatistics, downloads},
      {"uploads", ShowUploadStatistics, uploads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WideHistograms screens;
    c.show(screens.app);
    for (const auto& [row, text] : c.rows) {
      EXPECT_EQ(RowText(screens.fixture.screen, row), text) << "row " << row;
    }
    // A character in column 80 could leave the local cursor and the caller's on different rows, so
    // that column must stay empty.
    EXPECT_LE(LastUsedColumn(screens.fixture.screen), 79);
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

// A count of four digits and shares up to 100.00 keep the usual columns.
TEST(HistogramsTest, CountsOfFourDigitsKeepTheUsualColumn) {
  HistogramScreens screens;
  // 9999 is the largest count that fits the four columns from 19 to 22, so the 1 below it stays in
  // column 22. The share 1 / 9999 is just above 0.01 percent and prints as 0.01.
  screens.app.stats.totalUsers = 9999;
  screens.app.stats.callBins = {9999, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ShowCallerStatistics(screens.app);
  EXPECT_EQ(RowText(screens.fixture.screen, 8),
            PlacedRow({{1, "  0 -  10"}, {19, "9999"}, {37, "100.00"}}));
  EXPECT_EQ(RowText(screens.fixture.screen, 9),
            PlacedRow({{1, " 11 -  20"}, {22, "1"}, {38, "0.01"}}));
}

}  // namespace
}  // namespace vorn::testing
