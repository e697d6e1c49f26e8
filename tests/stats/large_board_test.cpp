// A board of a quarter of a million users, written during the test: the scan
// and every screen drawn from it count, sum and rank in full. Counters used
// to wrap at 16 bits and sums at 32, so such a board showed negative users
// and shares above 100.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "door/terminal/screen_control.h"
#include "sample/stats_files.h"
#include "stats/distributions.h"
#include "stats/general_stats.h"
#include "stats/histograms.h"
#include "stats/top_ten.h"
#include "stats/user_scan.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

namespace vorn::testing {
namespace {

using fixtures::StatsConfigBuilder;
using fixtures::UserBuilder;

constexpr std::size_t kUsers = 250200;
constexpr std::size_t kWriter = 7;   // the one user with 40000 messages
constexpr std::size_t kCaller = 11;  // the one user with 70000 calls

// Half the users male, a quarter female, a quarter unknown; every user 10
// calls, 20000 kilobytes in 10 files down and 1000 in 2 files up, so that
// both sums pass 2^31.
UserBuilder BoardUser(std::size_t index) {
  UserBuilder user;
  user.name("User " + std::to_string(index))
      .sex(static_cast<std::uint8_t>(index % 2 == 0   ? 1
                                     : index % 4 == 1 ? 2
                                                      : 0))
      .timesCalled(index == kCaller ? 70000 : 10)
      .messagesPosted(index == kWriter ? 40000 : 0)
      .downloadKb(20000)
      .downloadFiles(10)
      .uploadKb(1000)
      .uploadFiles(2);
  return user;
}

struct LargeBoard : ScreenFixture {
  LargeBoard() {
    DoorSession& session = fixture.door->session;
    session.logFileName = fixture.dir.path() + "/vorn.log";
    session.exitInfo().setI32(exit_info::kTotalCalls, 2502000);
    session.configRa().setStr(config_ra::kMessageBaseDirectory, config_ra::kDirectoryCapacity,
                              fixture.dir.path());
    app.config = StatsConfigBuilder().sexSplit("Y").labelColour(2).valueColour(15).config();
    for (RangeTable* table : {&app.ranges.messages, &app.ranges.calls, &app.ranges.kilobytes}) {
      for (RangeRow& row : table->rows) row = {1, 0};
    }
    app.ranges.messages.row(1) = {0, 0};
    app.ranges.messages.row(11).lower = 30000;
    app.ranges.calls.row(1) = {0, 100};
    app.ranges.calls.row(11).lower = 1000;
    app.ranges.kilobytes.row(1) = {0, 50000};
    app.ranges.kilobytes.row(11).lower = 1000000;
    app.today = {1995, 2, 10};
    fixture.dir.write("MSGINFO.BBS", fixtures::MessageInfoRecord(40000).bytes());
    EXPECT_TRUE(fixtures::WriteUsersFile(fixture.dir.file("USERS.BBS"), kUsers, BoardUser));
    MoveCursor(*fixture.door, 1, 8);
    CompileUserBase(app);
    std::filesystem::remove(fixture.dir.file("USERS.BBS"));
  }

  std::string row(int number) const { return RowText(fixture.screen, number); }
};

TEST(LargeBoardTest, TheScanCountsAndSumsAQuarterMillionUsersInFull) {
  LargeBoard board;
  const CompiledStats& stats = board.app.stats;
  EXPECT_EQ(stats.totalUsers, 250200);
  EXPECT_EQ(stats.maleUsers, 125100);
  EXPECT_EQ(stats.femaleUsers, 62550);
  EXPECT_EQ(stats.unknownSexUsers, 62550);
  // The split is wider than the row: its last part goes on in the next row,
  // its count under the male count.
  EXPECT_EQ(board.row(9), "Total Users: 250200 (125100 Male (50.00%), 62550 Female (25.00%),");
  EXPECT_EQ(board.row(10), "                     62550 Unknown (25.00%))");
  EXPECT_EQ(board.row(11), "Average Calls per user: 10.00");
  EXPECT_EQ(stats.messageBins[0], 250199);
  EXPECT_EQ(stats.messageBins[10], 1);
  EXPECT_EQ(stats.messageWriters, 1);
  EXPECT_EQ(stats.callBins[0], 250199);
  EXPECT_EQ(stats.callBins[10], 1);
  EXPECT_EQ(stats.downloadBins[0], 250200);
  EXPECT_EQ(stats.uploadBins[0], 250200);
  EXPECT_EQ(stats.totalDownloadKb, 5004000000);
  EXPECT_EQ(stats.totalDownloadFiles, 2502000);
  EXPECT_EQ(stats.totalUploadKb, 250200000);
  EXPECT_EQ(stats.totalUploadFiles, 500400);
  EXPECT_EQ(stats.ageBins[10], 250200);      // no birth date: 95 years old
  EXPECT_EQ(stats.lastCallBins[2], 250200);  // no last call date: month 0, 2 months ago
  EXPECT_EQ(stats.topWriters[0].name, "User 7");
  EXPECT_EQ(stats.topWriters[0].count, 40000);
  EXPECT_EQ(stats.topCallers[0].name, "User 11");
  EXPECT_EQ(stats.topCallers[0].count, 70000);
  EXPECT_EQ(stats.topDownloaders[0].files, 10);
}

// Every screen drawn from the scan, with the rows that carry the large figures.
TEST(LargeBoardTest, EveryScreenShowsEveryFigureInFullAndNoneNegative) {
  LargeBoard board;
  struct ScreenCase {
    const char* name;
    void (*show)(App&);
    int row;
    const char* text;  // that row in full
  };
  const ScreenCase screens[] = {
      {"general", ShowGeneralStatistics, 8,
       "Total Users: 250200 (125100 Male (50.00%), 62550 Female (25.00%),"},
      {"general", ShowGeneralStatistics, 9, "                     62550 Unknown (25.00%))"},
      {"callers", ShowCallerStatistics, 8, "  0 - 100         250199            100.00"},
      {"callers", ShowCallerStatistics, 18, "1000 or more           1             0.00"},
      {"messages", ShowMessageStatistics, 8,
       "   0 -    0           250199             25019900.00              100.00"},
      {"messages", ShowMessageStatistics, 18,
       "30000 or more              1                  100.00               0.00"},
      {"messages", ShowMessageStatistics, 20,
       "       Total Writers:    1 of a total of 250200 Users"},
      {"downloads", ShowDownloadStatistics, 8, "     0 -  50000       250200           100.00"},
      {"downloads", ShowDownloadStatistics, 20,
       "Total Users who have downloaded something: 250200 of a total of 250200 Users"},
      {"downloads", ShowDownloadStatistics, 21,
       "Total Kb's downloaded: 5004000000 In 2502000 files"},
      {"uploads", ShowUploadStatistics, 20,
       "Total Users who have Uploaded something: 250200 of a total of 250200 Users"},
      {"uploads", ShowUploadStatistics, 21, "Total Kb's Uploaded: 250200000 In 500400 files"},
      {"ages", ShowAgeStatistics, 18, " 61 or older       250200         100.00"},
      {"months", ShowLastCallMonths, 10, "  2 months ago               250200         100.00"},
      {"writers", ShowTopWriters, 8, "  1  User 7                       40000"},
      {"callers", ShowTopCallers, 8, "  1  User 11                      70000"},
      {"downloaders", ShowTopDownloaders, 8,
       "  1  User 0                        20000                 10"},
      {"uploaders", ShowTopUploaders, 8,
       "  1  User 0                         1000                  2"},
  };
  for (const ScreenCase& screen : screens) {
    board.fixture.keyboard.type("\r");
    screen.show(board.app);
    EXPECT_EQ(board.row(screen.row), screen.text) << screen.name;
    for (int row = 1; row <= 25; ++row) {
      EXPECT_FALSE(HasNegativeFigure(board.row(row)))
          << screen.name << " row " << row << ": " << board.row(row);
    }
  }
}

}  // namespace
}  // namespace vorn::testing
