// Tests of stats/user_scan.h.
#include "stats/user_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "door/terminal/screen_control.h"
#include "sample/stats_files.h"
#include "stats/tally.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

using fixtures::StatsConfigBuilder;
using fixtures::UserBuilder;
using fixtures::UsersFileBytes;

constexpr std::uint8_t kLabel = 2, kValue = 15;

// A door whose message-base directory is the test's directory, with colours
// set and every range row empty (lower 1, upper 0) unless a test sets it.
struct Scan : ScreenFixture {
  explicit Scan(std::uint16_t speed = 0) : ScreenFixture(speed) {
    DoorSession& session = fixture.door->session;
    session.logFileName = fixture.dir.path() + "/vorn.log";
    session.configRa().setStr(config_ra::kMessageBaseDirectory, config_ra::kDirectoryCapacity,
                              fixture.dir.path());
    app.config = StatsConfigBuilder()
                     .labelColour(kLabel)
                     .valueColour(kValue)
                     .progressColour(13)
                     .promptColour(10)
                     .excludedNames("Sysop")
                     .config();
    for (RangeTable* table : {&app.ranges.messages, &app.ranges.calls, &app.ranges.kilobytes}) {
      for (RangeRow& row : table->rows) row = {1, 0};
      table->row(11).lower = 2147483647;
    }
    app.today = {1995, 2, 10};
  }

  void writeUsers(const std::vector<UserBuilder>& users) const {
    fixture.dir.write("USERS.BBS", UsersFileBytes(users));
  }
  // As the opening screen calls it: with the cursor at the start of row 8.
  void run() {
    MoveCursor(*fixture.door, 1, 8);
    CompileUserBase(app);
  }
  std::string row(int number) const { return RowText(fixture.screen, number); }
};

UserBuilder User(const std::string& name) { return UserBuilder().name(name); }

// The pass counts every record of the file as the counting does, by the
// door's excluded names, ranges and date.
TEST(UserScanTest, ThePassCountsEveryRecordByTheDoorsRules) {
  Scan scan;
  scan.app.ranges.kilobytes.row(1) = {0, 100};
  scan.app.ranges.messages.row(2) = {1, 5};
  const std::vector<UserBuilder> users{
      User("Sysop").downloadKb(50).messagesPosted(2).sex(1),
      User("a").downloadKb(20).uploadKb(7).birthDate("01-01-70").lastCallDate("12-01-94").sex(2),
      User("b").messagesPosted(3).timesCalled(7).downloadFiles(4)};
  scan.writeUsers(users);
  scan.run();
  CompiledStats expected;
  const TallyRules rules = TallyRulesFor(scan.app.config, scan.app.ranges, scan.app.today);
  for (const UserBuilder& user : users) {
    Tally(expected, rules, DecodeUserRecord(user.record().bytes()));
  }
  EXPECT_EQ(scan.app.stats, expected);
  EXPECT_EQ(scan.app.stats.totalUsers, 3);
  EXPECT_EQ(scan.app.stats.downloadBins[0], 2);
  EXPECT_EQ(scan.app.stats.messageBins[1], 1);
  EXPECT_EQ(scan.app.stats.topDownloaders[0].name, "a");
}

TEST(UserScanTest, TheSexSplitFollowsTheCountOnRowNine) {
  Scan scan;
  scan.app.config.view().setStr(stats_config::kSexSplit, 1, "y");
  scan.fixture.door->session.exitInfo().setI32(exit_info::kTotalCalls, 1234);
  std::vector<UserBuilder> users;
  for (int i = 0; i < 20; ++i)
    users.push_back(User("u" + std::to_string(i)).sex(i < 12 ? 1 : i < 18 ? 2 : 0));
  scan.writeUsers(users);
  scan.run();
  EXPECT_EQ(scan.row(9),
            "Total Users: 20 (12 Male (60.00%), 6 Female (30.00%), 2 Unknown (10.00%))");
  const std::string runs =
      "02*12 0F*3 02*2 0F*2 02*5 0F*8 02*2 0F*2 02*9 0F*6 02*2 0F*2 02*10 0F*6 02*2 ";
  EXPECT_EQ(AttributeRuns(scan.fixture.screen, 9).substr(0, runs.size()), runs);
  EXPECT_EQ(scan.row(10), "Average Calls per user: 61.70");
  EXPECT_EQ(CursorRow(*scan.fixture.door), 11);
  EXPECT_EQ(CursorColumn(*scan.fixture.door), 1);
}

// With no record read, a local scan used to leave the count out: the split
// then began row 10 and the average row 11. The count now stands on row 9.
TEST(UserScanTest, AnEmptyUserBaseShowsZeroShares) {
  Scan scan;
  scan.app.config.view().setStr(stats_config::kSexSplit, 1, "Y");
  scan.fixture.door->session.exitInfo().setI32(exit_info::kTotalCalls, 1234);
  scan.writeUsers({});
  scan.run();
  EXPECT_EQ(scan.row(8), "Please wait!, I am compiling some data");
  EXPECT_EQ(scan.row(9), "Total Users: 0 (0 Male (0.00%), 0 Female (0.00%), 0 Unknown (0.00%))");
  EXPECT_EQ(scan.row(10), "Average Calls per user: 0.00");
}

TEST(UserScanTest, TheRunningCountIsWrittenOnceOnSlowLines) {
  for (const std::uint16_t speed : {2400, 2401}) {
    SCOPED_TRACE(speed);
    Scan scan(speed);
    scan.writeUsers({User("a"), User("b")});
    scan.run();
    const std::string sent = scan.fixture.line.received();
    EXPECT_EQ(sent.find(" 1") != std::string::npos, speed > 2400);
    EXPECT_NE(sent.find(" 2"), std::string::npos);
    EXPECT_EQ(scan.row(9), "Total Users: 2");
    // The spinner at 2400 bps, the bar above it; the second call draws.
    EXPECT_EQ(scan.fixture.screen.cell(40, 8).character, speed > 2400 ? 0xB3 : '|');
  }
}

// Above 2400 bps the caller gets every user's count, each carried into one
// more digit where the count passes 9, 99 and 999.
TEST(UserScanTest, TheRunningCountIsWrittenForEveryUser) {
  Scan scan(38400);
  scan.writeUsers(std::vector<UserBuilder>(1001, User("a")));
  scan.run();
  const std::string sent = scan.fixture.line.received();
  std::size_t at = 0;
  for (int count = 1; count <= 1001; ++count) {
    at = sent.find(" " + std::to_string(count) + "\x1b[", at);
    ASSERT_NE(at, std::string::npos) << "the count " << count;
  }
  EXPECT_EQ(scan.row(9), "Total Users: 1001");
}

// The number of times the text stands in the bytes.
std::size_t Occurrences(std::string_view bytes, std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find(text); at != std::string_view::npos;
       at = bytes.find(text, at + 1))
    ++count;
  return count;
}

// A line whose caller has not yet read what the system holds gets no newer
// count meanwhile: each waits in place of the one before, and the last is
// written at the end, so both screens end as a fast caller's do. Once the
// caller has read everything, the latest count goes out at once.
TEST(UserScanTest, ALineThatIsBehindGetsOnlyTheLatestCount) {
  const std::vector<UserBuilder> users(1000, User("a"));
  Scan fast(38400);
  fast.writeUsers(users);
  fast.run();

  Scan behind(38400);
  behind.writeUsers(users);
  testing::FakeLine& line = behind.fixture.line;
  line.holdsWritten = true;
  line.takes = 0;  // the caller reads nothing during the pass
  behind.run();
  const std::string sent = line.received();
  EXPECT_EQ(Occurrences(sent, "\x1b[9;13H"), 1u) << "only the last count moved to row 9";
  EXPECT_EQ(Occurrences(sent, " 1000"), 1u);
  EXPECT_EQ(Occurrences(sent, " 999"), 0u);
  EXPECT_LT(sent.size(), 400u);
  EXPECT_EQ(behind.picture(), fast.picture());
  EXPECT_EQ(CallerScreenPicture(sent), CallerScreenPicture(fast.fixture.line.received()));
  EXPECT_EQ(behind.app.progressPhase, fast.app.progressPhase);

  // The caller reads everything after each count: every one goes out.
  Scan keepsUp(38400);
  keepsUp.writeUsers(users);
  keepsUp.fixture.line.holdsWritten = true;
  keepsUp.run();
  EXPECT_EQ(keepsUp.fixture.line.received(), fast.fixture.line.received());
  // Each time the caller had everything, more is queued before the next
  // look: the 1000 counts go out in a few writes, not one each.
  EXPECT_LT(keepsUp.fixture.line.writes, 15);
}

// A read error ends the pass where it stands: the screen shows what every
// count and frame written up to that record would have left.
TEST(UserScanTest, AReadErrorOnALineThatIsBehindLeavesTheScreenOfAFastCaller) {
  const std::string bytes = UsersFileBytes(std::vector<UserBuilder>(40, User("a"))) + "tail";
  const auto scanned = [&bytes](bool behind) {
    auto scan = std::make_unique<Scan>(38400);
    scan->fixture.dir.write("USERS.BBS", bytes);
    scan->fixture.line.holdsWritten = behind;
    scan->fixture.line.takes = behind ? 0 : testing::FakeLine::kTakesAll;
    EXPECT_THROW(scan->run(), RunTimeError);
    return scan;
  };
  const auto fast = scanned(false);
  const auto behind = scanned(true);
  EXPECT_EQ(behind->picture(), fast->picture());
  EXPECT_EQ(CallerScreenPicture(behind->fixture.line.received()),
            CallerScreenPicture(fast->fixture.line.received()));
  EXPECT_EQ(CursorColumn(*behind->fixture.door), CursorColumn(*fast->fixture.door));
  EXPECT_EQ(CursorRow(*behind->fixture.door), 8);
}

TEST(UserScanTest, AMissingUserBaseEndsTheRunAfterAKey) {
  Scan scan;
  scan.fixture.keyboard.type("x");
  try {
    scan.run();
    FAIL() << "the run goes on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(scan.row(8), "Aaaargh, i could not find the UsersBase!");
  EXPECT_EQ(scan.row(9), "Please Inform the Sysop about this error!");
  EXPECT_EQ(scan.row(10), "Press <─┘ to continue");
  EXPECT_EQ(scan.fixture.screen.cell(1, 8).attribute, kLabel);
  EXPECT_TRUE(scan.fixture.keyboard.keys.empty());
  // No banner: the normal exit path alone.
  const std::string log = scan.fixture.dir.read("VORN.LOG");
  EXPECT_EQ(log.find("returning to the BBS"), std::string::npos);
  // The caller is told to inform the sysop; the log tells the sysop what.
  EXPECT_NE(log.find("Error in " + scan.fixture.dir.file("USERS.BBS") +
                     ": the user base cannot be opened\r\n"),
            std::string::npos)
      << log;
}

TEST(UserScanTest, AShortLastRecordIsAReadError) {
  Scan scan;
  scan.fixture.dir.write("USERS.BBS",
                         UsersFileBytes({User("a").sex(1), User("b").sex(1)}) + "tail");
  try {
    scan.run();
    FAIL() << "the short record was accepted";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, 100);
    ASSERT_TRUE(error.file);
    EXPECT_TRUE(error.file->fileName.starts_with(scan.fixture.dir.path())) << error.file->fileName;
    EXPECT_TRUE(error.file->fileName.ends_with("USERS.BBS")) << error.file->fileName;
    EXPECT_EQ(error.file->fault, "a record cut short by the end of the file");
  }
  EXPECT_EQ(scan.app.stats.totalUsers, 2);
}

TEST(UserScanTest, TheUserBaseIsFoundInTheMessageBaseDirectory) {
  Scan scan;
  scan.fixture.dir.write("MsgBase/users.bbs", UsersFileBytes({User("a")}));
  scan.fixture.door->session.configRa().setStr(config_ra::kMessageBaseDirectory,
                                               config_ra::kDirectoryCapacity,
                                               "  " + scan.fixture.dir.path() + "\\MSGBASE  ");
  scan.run();
  EXPECT_EQ(scan.app.stats.totalUsers, 1);
}

// A user base cut at every length, and random ones: the pass ends with its
// figures or with run-time error 100, never anything else.
TEST(UserScanTest, DamagedUserBasesEndInAReadErrorOrFigures) {
  Scan scan;
  const std::string good = UsersFileBytes({User("one").downloadKb(5).birthDate("01-01-70").sex(1),
                                           User("two").timesCalled(9).lastCallDate("12-01-94")});
  std::mt19937 random(2026);
  std::vector<std::string> files;
  for (std::size_t length = 0; length <= good.size(); ++length)
    files.push_back(good.substr(0, length));
  for (int run = 0; run < 40; ++run) {
    std::string bytes(1016 * (random() % 4) + (run % 2 == 0 ? 0 : random() % 1016), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    files.push_back(bytes);
  }
  for (const std::string& bytes : files) {
    App app(*scan.fixture.door);
    app.config = scan.app.config;
    app.ranges.messages = scan.app.ranges.messages;
    app.today = scan.app.today;
    scan.fixture.dir.write("USERS.BBS", bytes);
    MoveCursor(*scan.fixture.door, 1, 8);
    try {
      CompileUserBase(app);
      EXPECT_EQ(bytes.size() % 1016, 0u);
      EXPECT_EQ(static_cast<std::size_t>(app.stats.totalUsers), bytes.size() / 1016);
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code, 100);
      EXPECT_NE(bytes.size() % 1016, 0u);
    }
  }
}

}  // namespace
}  // namespace vorn::testing
