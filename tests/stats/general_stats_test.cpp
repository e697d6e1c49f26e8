// Tests of stats/general_stats.h.
#include "stats/general_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "door/terminal/key_input.h"
#include "door/terminal/screen_control.h"
#include "sample/stats_files.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

using fixtures::JoinRecords;
using fixtures::MessageInfoRecord;
using fixtures::StatsConfigBuilder;
using fixtures::UserBuilder;
using fixtures::UsersFileBytes;

// The character takes three bytes in UTF-8, so the line is built by appending strings; the fill
// constructor of std::string repeats a single char. 77 of them leave the last three columns to the
// "*3" run in the pictures.
const std::string kSeparator = [] {
  std::string line;
  for (int i = 0; i < 77; ++i) line += "─";
  return line;
}();

// A small board: four users (two male, one female, one unknown), 1234 calls
// and 40000 messages; a local session.
struct General : ScreenFixture {
  // Speed 0 gives the local session; the tests that compare with a caller's terminal pass a line
  // speed instead.
  explicit General(std::uint16_t speed = 0) : ScreenFixture(speed) {
    DoorSession& session = fixture.door->session;
    session.logFileName = fixture.dir.path() + "/vorn.log";
    session.bbsName = "The Test Board";
    session.exitInfo().setI32(exit_info::kTotalCalls, 1234);
    // The message base directory is the fixture's own, so MSGINFO.BBS is looked for where
    // writeMessageInfo puts it.
    session.configRa().setStr(config_ra::kMessageBaseDirectory, config_ra::kDirectoryCapacity,
                              fixture.dir.path());
    // The six colours are all different, so an attribute in a picture tells which setting drew the
    // text: 9 shows as 09, 14 as 0E, 2 as 02, 15 as 0F, 10 as 0A and 13 as 0D. The excluded name
    // matches none of the four users, so all of them count.
    app.config = StatsConfigBuilder()
                     .sexSplit("Y")
                     .separatorColour(9)
                     .headingColour(14)
                     .labelColour(2)
                     .valueColour(15)
                     .promptColour(10)
                     .progressColour(13)
                     .excludedNames("Sysop")
                     .config();
    app.today = {1995, 2, 10};
    // Sex 1 counts as male, 2 as female and 0 as unknown, which gives the 2, 1 and 1 of kSplit.
    fixture.dir.write(
        "USERS.BBS",
        UsersFileBytes({UserBuilder().name("Alice").sex(2), UserBuilder().name("Bob").sex(1),
                        UserBuilder().name("Carl").sex(1), UserBuilder().name("Dana").sex(0)}));
    writeMessageInfo({MessageInfoRecord(40000)});
  }

  // Replaces the whole file, so a test can change the records between two readings; an empty list
  // gives a file of no bytes.
  void writeMessageInfo(const std::vector<fixtures::RecordImage>& records) const {
    fixture.dir.write("MSGINFO.BBS", JoinRecords(records));
  }
  // Reads the total straight from the raw record the app keeps, without drawing a screen. The
  // field is an unsigned 16-bit number, so 65535 is the highest total it can hold.
  std::uint16_t totalMessages() const {
    return ConstByteView(std::span<const std::uint8_t>(app.messageBaseInfo))
        .u16(message_base_info::kTotalMessages);
  }
  std::string row(int number) const { return RowText(fixture.screen, number); }
};

// Rows 1 to 7 of both forms, on a screen cleared in the given attribute.
ExpectedScreen Top(std::uint8_t blank, const std::string& rest) {
  ExpectedScreen screen(blank);
  screen.row(1, "Brimlow Statistics Generator v1.09", "0F*34 " + rest + "*46")
      .row(2, kSeparator, "09*77 " + rest + "*3")
      .row(3, "Some General Statistics about: The Test Board", "0E*45 " + rest + "*35")
      .row(4, kSeparator, "09*77 " + rest + "*3")
      .row(6, "Total Calls: 1234", "02*13 0F*4 " + rest + "*63")
      .row(7, "Total message's in messagebase: 40000", "02*32 0F*5 " + rest + "*43");
  return screen;
}

const char kSplit[] = "Total Users: 4 (2 Male (50.00%), 1 Female (25.00%), 1 Unknown (25.00%))";
// Covers the 71 columns of kSplit and ends in a blank, because the caller appends the run for the
// other nine. Those differ: value colour on the opening screen, the cleared attribute in the menu
// form.
const char kSplitRuns[] =
    "02*12 0F*2 02*2 0F*1 02*5 0F*8 02*2 0F*2 02*9 0F*6 02*2 0F*2 02*10 0F*6 02*2 ";

TEST(GeneralStatsTest, TheOpeningScreenScansTheUserBase) {
  General general;
  // The key has to be waiting before the call, since the screen ends in a prompt that reads one.
  general.fixture.keyboard.type("\r");
  ShowStartupStatistics(general.app);
  // The bottom right cell lies outside everything drawn, so it still has the attribute the screen
  // was cleared in. It is read after the call for that reason.
  const std::uint8_t cleared = general.fixture.screen.cell(80, 25).attribute;
  // Room for two hex digits and the terminating null; an eight-bit attribute needs no more than
  // FF.
  char rest[3];
  std::snprintf(rest, sizeof rest, "%02X", cleared);
  const std::string expected =
      Top(cleared, rest)
          // Four users draw the bar's first frame; the finished scan leaves it full.
          .row(8, "Please wait!, I am compiling some data │▓▓▓▓▓│", "02*39 0D*7 02*34")
          .row(9, kSplit, std::string(kSplitRuns) + "0F*9")
          .row(10, "Average Calls per user: 308.50", "02*24 0F*6 02*50")
          .row(11, "Press <─┘ to continue", "0A*21 " + std::string(rest) + "*59")
          .picture();
  EXPECT_EQ(general.picture(), expected);
  EXPECT_EQ(general.app.stats.totalUsers, 4);
  // An empty queue shows that the prompt took the Enter.
  EXPECT_TRUE(general.fixture.keyboard.keys.empty());
}

// The progress and the running count are placed by cursor moves on the
// caller's terminal too: an ANSI caller sees exactly the local screen.
TEST(GeneralStatsTest, AnAnsiCallerSeesTheOpeningScreenAsDrawnLocally) {
  // Each speed gets a new fixture, and the Enter comes from the caller's line here rather than
  // from the local keyboard.
  for (const std::uint16_t speed : {2400, 38400}) {
    SCOPED_TRACE(speed);
    General general(speed);
    general.fixture.line.type("\r");
    ShowStartupStatistics(general.app);
    VtermScreen caller;
    caller.feed(general.fixture.line.received());
    EXPECT_EQ(caller.picture(), general.picture());
    EXPECT_EQ(general.row(9), kSplit);
  }
}

TEST(GeneralStatsTest, TheMenuFormShowsTheCompiledFigures) {
  General general;
  // This form takes its figures from app.stats, so they are set by hand. Without the progress row
  // the split stands in row 8, one higher than on the opening screen, and the rows below it move
  // up too. The average is 1234 / 4 = 308.50.
  general.app.stats.totalUsers = 4;
  general.app.stats.maleUsers = 2;
  general.app.stats.femaleUsers = 1;
  general.app.stats.unknownSexUsers = 1;
  general.fixture.keyboard.type("\r");
  ShowGeneralStatistics(general.app);
  const std::uint8_t cleared = general.fixture.screen.cell(80, 25).attribute;
  char rest[3];
  std::snprintf(rest, sizeof rest, "%02X", cleared);
  const std::string expected =
      Top(cleared, rest)
          .row(8, kSplit, std::string(kSplitRuns) + std::string(rest) + "*9")
          .row(9, "Average Calls per user: 308.50", "02*24 0F*6 02*50")
          .row(10, "Press <─┘ to continue", "0A*21 " + std::string(rest) + "*59")
          .picture();
  EXPECT_EQ(general.picture(), expected);
  // The user base is not read again.
  EXPECT_EQ(general.app.stats.maleUsers, 2);
}

// 1 of 32 is 3.125 and 5 of 32 is 15.625, both exact in binary, so they are true ties: rounding
// half to even would give 3.12 and 15.62. The rounded shares may add up to more than 100, here
// 100.01.
TEST(GeneralStatsTest, TheSexSharesRoundHalfAwayFromZero) {
  General general;
  general.app.stats.totalUsers = 32;
  general.app.stats.maleUsers = 1;
  general.app.stats.femaleUsers = 5;
  general.app.stats.unknownSexUsers = 26;
  general.fixture.keyboard.type("\r");
  ShowGeneralStatistics(general.app);
  EXPECT_EQ(general.row(8),
            "Total Users: 32 (1 Male (3.13%), 5 Female (15.63%), 26 Unknown (81.25%))");
}

// The split goes on in the count's row while it ends before column 80; a
// part that would reach that column goes on in the next row instead, its
// count under the male count, and the rows below move down one. The caller's
// terminal shows what the local screen shows: a row filled to column 80 would
// leave the local cursor on the next row and the caller's on the same.
TEST(GeneralStatsTest, ASplitTooWideForItsRowGoesOnInTheNext) {
  struct Case {
    const char* name;
    std::int64_t users, male, female, unknown;
    std::int32_t calls;
    std::vector<std::string> rows;  // from row 6
  };
  // The first two cases differ by one digit: with 10 unknown users the row ends in column 79, with
  // 100 it would end in column 80 and the last part moves down. "Total Users: 10000 (" is 20
  // columns wide, so that part starts in column 21; with seven digits it starts in column 23. The
  // counts need not add up to the users, as each share is taken of the total.
  const Case cases[] = {
      {"79 columns",
       10000,
       5000,
       999,
       10,
       1234,
       {"Total Calls: 1234", "Total message's in messagebase: 40000",
        "Total Users: 10000 (5000 Male (50.00%), 999 Female (9.99%), 10 Unknown (0.10%))",
        "Average Calls per user: 0.12", "Press <─┘ to continue"}},
      {"80 columns",
       10000,
       5000,
       999,
       100,
       1234,
       {"Total Calls: 1234", "Total message's in messagebase: 40000",
        "Total Users: 10000 (5000 Male (50.00%), 999 Female (9.99%),",
        PlacedRow({{21, "100 Unknown (1.00%))"}}), "Average Calls per user: 0.12",
        "Press <─┘ to continue"}},
      {"the largest board",
       9999999,
       3333333,
       3333333,
       3333333,
       2147483647,
       {"Total Calls: 2147483647", "Total message's in messagebase: 40000",
        "Total Users: 9999999 (3333333 Male (33.33%), 3333333 Female (33.33%),",
        PlacedRow({{23, "3333333 Unknown (33.33%))"}}), "Average Calls per user: 214.75",
        "Press <─┘ to continue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    General general(38400);
    general.fixture.door->session.exitInfo().setI32(exit_info::kTotalCalls, c.calls);
    CompiledStats& stats = general.app.stats;
    stats.totalUsers = c.users;
    stats.maleUsers = c.male;
    stats.femaleUsers = c.female;
    stats.unknownSexUsers = c.unknown;
    general.fixture.line.type("\r");
    ShowGeneralStatistics(general.app);
    std::vector<std::string> rows;
    // Reads as many rows as the case lists, so the prompt's row is compared as well and a missed
    // or extra line shows up.
    for (int row = 6; row < 6 + static_cast<int>(c.rows.size()); ++row)
      rows.push_back(general.row(row));
    EXPECT_EQ(rows, c.rows);
    EXPECT_LE(LastUsedColumn(general.fixture.screen), 79);
    VtermScreen caller;
    caller.feed(general.fixture.line.received());
    EXPECT_EQ(caller.picture(), general.picture());
  }
}

TEST(GeneralStatsTest, WithoutTheSplitTheUsersRowEndsAfterTheNumber) {
  for (const char* value : {"N", "", "yes"}) {
    SCOPED_TRACE(value);
    General general;
    // Building on the present configuration changes the split setting alone and keeps the colours.
    // "yes" leaves the split off although "Y" turns it on.
    general.app.config = StatsConfigBuilder(general.app.config).sexSplit(value).config();
    general.app.stats.totalUsers = 4;
    // No calls among four users must print as 0.00.
    general.fixture.door->session.exitInfo().setI32(exit_info::kTotalCalls, 0);
    general.fixture.keyboard.type("\r");
    ShowGeneralStatistics(general.app);
    EXPECT_EQ(general.row(6), "Total Calls: 0");
    EXPECT_EQ(general.row(8), "Total Users: 4");
    EXPECT_EQ(general.row(9), "Average Calls per user: 0.00");
  }
}

TEST(GeneralStatsTest, TheLastMessageInfoRecordCounts) {
  General general;
  // Two records, of which the later one must win; its total is also the largest the field can
  // hold.
  general.writeMessageInfo({MessageInfoRecord(10), MessageInfoRecord(65535)});
  ReadMessageBaseInfo(general.app);
  EXPECT_EQ(general.totalMessages(), 65535);
  // An empty file leaves the buffer as it was.
  general.writeMessageInfo({});
  ReadMessageBaseInfo(general.app);
  EXPECT_EQ(general.totalMessages(), 65535);
  // A new reading on every showing.
  general.writeMessageInfo({MessageInfoRecord(7)});
  general.fixture.keyboard.type("\r");
  // The screen reads the file itself, so 7 appears without a call of ReadMessageBaseInfo first.
  ShowGeneralStatistics(general.app);
  EXPECT_EQ(general.row(7), "Total message's in messagebase: 7");
}

TEST(GeneralStatsTest, AMissingMessageInfoIsReportedAndThePreviousTotalKept) {
  General general;
  general.writeMessageInfo({MessageInfoRecord(77)});
  // Puts 77 in the buffer first, a total that differs from the fixture's 40000, so that a kept
  // value can be recognised afterwards.
  ReadMessageBaseInfo(general.app);
  std::filesystem::remove(general.fixture.dir.file("MSGINFO.BBS"));
  // The warning is written from the cursor on, so this places it in rows 3 and 4.
  MoveCursor(*general.fixture.door, 1, 3);
  // The warning's prompt takes one key, whichever it is: x is used up and y must still be there
  // for GetKey below.
  general.fixture.keyboard.type("xy");
  ReadMessageBaseInfo(general.app);
  EXPECT_EQ(general.row(3), "An error occured, Please inform the SysOp about this!");
  EXPECT_EQ(general.row(4), "Press <─┘ to continue");
  // The prompt of the warning has colour 12, not the configured prompt colour 10.
  EXPECT_EQ(general.fixture.screen.cell(1, 4).attribute, 12);
  EXPECT_EQ(GetKey(*general.fixture.door), 'y');
  EXPECT_EQ(general.totalMessages(), 77);
  EXPECT_NE(general.fixture.dir.read("VORN.LOG")
                .find("-!- Warning 'Msginfo.bbs' could not be found!\r\n"),
            std::string::npos);

  // One key for the warning, which the screen repeats, one for its prompt.
  general.fixture.keyboard.type("\r\r");
  // The rows are the usual ones of the menu form, so the warning does not push the layout down.
  ShowGeneralStatistics(general.app);
  EXPECT_EQ(general.row(7), "Total message's in messagebase: 77");
  EXPECT_EQ(general.row(10), "Press <─┘ to continue");
}

TEST(GeneralStatsTest, DamagedMessageInfoEndsInAReadErrorOrATotal) {
  General general;
  const std::string good = JoinRecords({MessageInfoRecord(1), MessageInfoRecord(2)});
  // A fixed seed makes the random files the same on each run.
  std::mt19937 random(406);
  std::vector<std::string> files;
  // Cuts the two good records at every length from nothing to the whole, so each possible break
  // within a record occurs once.
  for (std::size_t length = 0; length <= good.size(); ++length)
    files.push_back(good.substr(0, length));
  for (int run = 0; run < 20; ++run) {
    std::string bytes(random() % 1500, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    files.push_back(bytes);
  }
  // One app reads all the files in turn, so an error from one file must not keep the next from
  // being read.
  for (const std::string& bytes : files) {
    general.fixture.dir.write("MSGINFO.BBS", bytes);
    try {
      ReadMessageBaseInfo(general.app);
      // Reached when nothing was thrown, which is right for whole records of 406 bytes and for no
      // bytes at all. A file of 500 bytes has one whole record and 94 bytes over, and must end in
      // the catch instead.
      EXPECT_EQ(bytes.size() % 406, 0u);
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code, 100);
      EXPECT_NE(bytes.size() % 406, 0u);
      // The details are optional, so they are checked before the lines below use them; a failure
      // here ends the test.
      ASSERT_TRUE(error.file);
      EXPECT_TRUE(error.file->fileName.starts_with(general.fixture.dir.path()))
          << error.file->fileName;
      EXPECT_TRUE(error.file->fileName.ends_with("msginfo.bbs")) << error.file->fileName;
      EXPECT_EQ(error.file->fault, "a record cut short by the end of the file");
    }
  }
}

}  // namespace
}  // namespace vorn::testing
