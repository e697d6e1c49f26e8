// Tests of history/last_callers.h.
#include "history/last_callers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "sample/history_files.h"
#include "support/screen_fixture.h"
#include "support/screen_frames.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

using fixtures::LastCallRecord;

// A local ANSI caller on a 24-line screen, LASTCALL.BBS in the temporary
// directory, keys for every prompt queued on the sysop's keyboard.
struct LastCallers : ScreenFixture {
  // Speed 0 is a local session. A test that looks at what goes out on the caller's line, or at its
  // carrier, passes a speed.
  explicit LastCallers(std::uint16_t speed = 0) : ScreenFixture(speed) {
    fixture.door->session.bbsName = "Test BBS";
    fixture.door->session.logFileName = "vove.log";
    // Each colour setting gets a number of its own, so the attribute runs show which setting drew
    // a piece of text: 9 appears as 09, 10 as 0A, 14 as 0E.
    ByteView config = app.config.view();
    config.setStr(stats_config::kBbsSystemDir, stats_config::kPathCapacity,
                  fixture.dir.path() + "/");
    config.setStr(stats_config::kLocalSpeedText, stats_config::kPathCapacity, "0");
    config.setI16(stats_config::kSeparatorColour, 9);
    config.setI16(stats_config::kHeadingColour, 14);
    config.setI16(stats_config::kLineColour, 10);
    config.setI16(stats_config::kLabelColour, 11);
    config.setI16(stats_config::kValueColour, 15);
    config.setI16(stats_config::kNewCallerColour, 12);
    config.setI16(stats_config::kPromptColour, 13);
    fixture.keyboard.type(std::string(kQueuedKeys, '\r'));
    // A prompt that outlasts the queued keys still ends, and is counted.
    fixture.clock.onIdle = [this] {
      // The handler holds this object's address, so a LastCallers has to stay where it was built.
      // Counting here and typing one Enter keeps a screen that asks too often from waiting for
      // ever, and the surplus still shows in keysTaken().
      ++extraWaits;
      fixture.keyboard.type("\r");
    };
  }

  void localSpeedText(const std::string& text) {
    app.config.view().setStr(stats_config::kLocalSpeedText, stats_config::kPathCapacity, text);
  }
  // The setting holds a single character, so a test value is one character or empty.
  void showHandles(const std::string& value) {
    app.config.view().setStr(stats_config::kShowHandles, 1, value);
  }
  void screenLength(std::uint16_t lines) {
    fixture.door->session.caller().setU16(user_record::kScreenLength, lines);
  }
  // A failed ASSERT leaves only this function, not the test that called it: the test then goes on
  // and fails again on the screen it reads.
  void write(const std::vector<LastCallRecord>& records) {
    ASSERT_TRUE(fixtures::WriteLastCallFile(fixture.dir.file("lastcall.bbs"), records));
  }
  void show() { ShowLastCallers(app); }

  // The key waits the screen made: prompts answered from the queue.
  int keysTaken() const {
    // A key not yet used may sit on the keyboard or already in the door's input queue, so both are
    // counted as left. With 8 of the 10 left and no extra waits, 2 were taken; with none left and
    // one extra wait, 11 were.
    const auto left = fixture.keyboard.keys.size() + fixture.door->input.localKeys.size();
    return kQueuedKeys - static_cast<int>(left) + extraWaits;
  }
  std::string row(int number) const { return RowText(fixture.screen, number); }
  // Runs are written as attribute in hex, a star and the number of cells: "0A*65 0C*3 0A*12" is 65
  // + 3 + 12 = 80 cells, a whole row.
  std::string runs(int number) const { return AttributeRuns(fixture.screen, number); }
  // The first row whose text begins with the given text, or 0.
  int rowStarting(const std::string& text) const {
    // Rows count from 1, which leaves 0 free for "not found". Callers check for it before they use
    // the row or add to it.
    for (int r = 1; r <= TextScreen::kRows; ++r) {
      if (row(r).rfind(text, 0) == 0) return r;
    }
    return 0;
  }

  // More than any test here expects to be taken, so the idle handler comes in only when the screen
  // prompts far too often.
  static constexpr int kQueuedKeys = 10;
  int extraWaits = 0;
};

// The default of 4800 bps has no summary line of its own, so these calls add to the total and to
// nothing else. Tests use them as filler around the calls they mean to count.
std::vector<LastCallRecord> Calls(int count, std::uint16_t speed = 4800) {
  std::vector<LastCallRecord> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back(LastCallRecord().name("Caller " + std::to_string(i)).speed(speed));
  }
  return records;
}

// One caller by modem, one local on a first call and one at another speed bring out the three
// kinds of summary line and the "New" mark together. Each class holds 1 of 3 calls, hence 33.33%.
TEST(LastCallersTest, ScreenAsDrawn) {
  LastCallers screen;
  screen.write({
      LastCallRecord().name("Anna Caller").city("Springfield").speed(2400).timesCalled(12).line(1),
      LastCallRecord()
          .name("Sysop Sam")
          .city("Home")
          .speed(0)
          .timesCalled(1)
          .logOnTime("09:05")
          .logOffTime("09:30")
          .line(2),
      LastCallRecord()
          .name("Carl Modem")
          .city("Shelbyville")
          .speed(1200)
          .timesCalled(340)
          .logOnTime("14:30")
          .logOffTime("15:01")
          .line(3),
  });
  screen.show();

  const std::string heading =
      "User Name             City                 Bps   Time   Time    Times  Line";
  const std::string second =
      "                                                Online Offline Called Number";
  // Row 9 is not listed because a blank line parts the list from the summary. The list rows are in
  // the line colour over all 80 cells, blanks included, while the summary rows fall back to 03
  // after their text.
  const std::string expected =
      ExpectedScreen(0x03)
          .row(1, "Last Human Callers at: Test BBS", "0F*31 03*49")
          .row(2, SeparatorLine(), "09*77 03*3")
          .row(3, heading, "0E*75 03*5")
          .row(4, second, "0E*76 03*4")
          .row(5, SeparatorLine(), "09*77 03*3")
          .row(6,
               PlacedRow({{1, "Anna Caller"},
                          {23, "Springfield"},
                          {43, "2400"},
                          {50, "10:15"},
                          {57, "10:42"},
                          {66, "12"},
                          {73, "1"}}),
               "0A*80")
          .row(7,
               PlacedRow({{1, "Sysop Sam"},
                          {23, "Home"},
                          {43, "0"},
                          {50, "09:05"},
                          {57, "09:30"},
                          {66, "New"},
                          {73, "2"}}),
               "0A*65 0C*3 0A*12")
          .row(8,
               PlacedRow({{1, "Carl Modem"},
                          {23, "Shelbyville"},
                          {43, "1200"},
                          {50, "14:30"},
                          {57, "15:01"},
                          {66, "340"},
                          {73, "3"}}),
               "0A*80")
          .row(10, "Total Callers today :   3", "0B*21 0F*4 03*55")
          .row(11, "Total Local Callers :   1 (33.33%)", "0B*22 0F*12 03*46")
          .row(12, "Callers on  1200 bps:   1 (33.33%)", "0B*22 0F*12 03*46")
          .row(13, "Callers on  2400 bps:   1 (33.33%)", "0B*22 0F*12 03*46")
          .row(14, "Press <─┘ to continue", "0D*21 03*59")
          .picture();
  EXPECT_EQ(ScreenPicture(screen.fixture.screen), expected);
  EXPECT_EQ(screen.keysTaken(), 1);
  EXPECT_NE(screen.fixture.dir.read("VOVE.LOG").find("Displaying the Last Callers Statistics"),
            std::string::npos);
}

// Only Y in either case turns handles on; an empty or unknown value shows real names. The record
// carries both, so the heading and the row must each make the same choice.
TEST(LastCallersTest, HandlesOrNamesBySwitch) {
  struct Case {
    std::string value;
    bool handles;
  };
  for (const Case& c :
       {Case{"Y", true}, Case{"y", true}, Case{"N", false}, Case{"", false}, Case{"x", false}}) {
    SCOPED_TRACE("showHandles \"" + c.value + "\"");
    // A new fixture for each case, so that no drawn row, used key or setting carries over from the
    // one before.
    LastCallers screen;
    screen.showHandles(c.value);
    screen.write({LastCallRecord().name("Real Name").handle("The Handle")});
    screen.show();
    EXPECT_EQ(screen.row(3).substr(0, 12), c.handles ? "Users Handle" : "User Name   ");
    EXPECT_EQ(screen.row(6).substr(0, 10), c.handles ? "The Handle" : "Real Name ");
  }
}

// The name keeps 20 characters and the city 19. The name ends in column 20 and the city, from
// column 23, in column 41, which leaves column 42 blank before the speed in column 43.
TEST(LastCallersTest, LongNameAndCityAreCut) {
  LastCallers screen;
  screen.write({LastCallRecord()
                    .name("Abcdefghijklmnopqrstuvwxyz012345678")  // 35 characters
                    .city("CityCityCityCityCity12345")            // 25 characters
                    .speed(9600)});
  screen.show();
  EXPECT_EQ(screen.row(6).substr(0, 41),
            PlacedRow({{1, "Abcdefghijklmnopqrst"}, {23, "CityCityCityCityCit"}}));
}

// Zero and negative counts are printed as numbers, so the mark depends on the count being exactly
// 1 and not on its being small.
TEST(LastCallersTest, NewOnlyForExactlyOneCall) {
  struct Case {
    std::int32_t timesCalled;
    std::string shown;
  };
  for (const Case& c : {Case{1, "New"}, Case{0, "0"}, Case{2, "2"}, Case{-5, "-5"}}) {
    SCOPED_TRACE(c.timesCalled);
    LastCallers screen;
    screen.write({LastCallRecord().timesCalled(c.timesCalled).line(7)});
    screen.show();
    // Offset 65 is column 66, where the count starts; the line number at place 8 from there is
    // column 73.
    EXPECT_EQ(screen.row(6).substr(65), PlacedRow({{1, c.shown}, {8, "7"}}));
    // "New" stands in its own colour; the line number is back in the line colour.
    EXPECT_EQ(screen.runs(6), c.timesCalled == 1 ? "0A*65 0C*3 0A*12" : "0A*80");
  }
}

// A call at speed 0 is shown with the configured text, and its summary class follows that text
// too: "0" makes it a local call, "2400" puts it among the 2400 bps calls, and "Local" matches no
// class, so the prompt comes straight after the total.
TEST(LastCallersTest, LocalSpeedTextPrintedAndClassed) {
  struct Case {
    std::string text;
    std::string classLine;  // "" for no class line
  };
  const std::vector<Case> cases = {
      {"0", "Total Local Callers :   1 (100.00%)"},
      {"Local", ""},
      {"1200", "Callers on  1200 bps:   1 (100.00%)"},
      {"2400", "Callers on  2400 bps:   1 (100.00%)"},
      {"9600", "Callers on  9600 bps:   1 (100.00%)"},
      {"14400", "Callers on 14400 bps:   1 (100.00%)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("localSpeedText \"" + c.text + "\"");
    LastCallers screen;
    screen.localSpeedText(c.text);
    screen.write({LastCallRecord().speed(0)});
    screen.show();
    EXPECT_EQ(screen.row(6).substr(42, c.text.size()), c.text);
    EXPECT_EQ(screen.row(8), "Total Callers today :   1");
    EXPECT_EQ(screen.row(9), c.classLine.empty() ? "Press <─┘ to continue" : c.classLine);
  }
}

// Three of the four calls have no summary line, yet the share is still taken of all four: 1 of 4
// is 25.00%, not 100%.
TEST(LastCallersTest, SpeedsOutsideTheClassesCountOnlyInTheTotal) {
  LastCallers screen;
  screen.write({LastCallRecord().speed(4800), LastCallRecord().speed(300),
                LastCallRecord().speed(19200), LastCallRecord().speed(2400)});
  screen.show();
  EXPECT_EQ(screen.row(6).substr(42, 4), "4800");
  EXPECT_EQ(screen.row(11), "Total Callers today :   4");
  EXPECT_EQ(screen.row(12), "Callers on  2400 bps:   1 (25.00%)");
  EXPECT_EQ(screen.row(13), "Press <─┘ to continue");
}

TEST(LastCallersTest, SharesWideAndNarrow) {
  // One 1200 bps call among eleven: the share below 10 gets its extra blank.
  LastCallers screen;
  std::vector<LastCallRecord> records = Calls(10);
  records.push_back(LastCallRecord().speed(1200));
  screen.write(records);
  screen.show();
  // Eleven calls are enough to make the screen pause before the summary, which moves it, so its
  // row is searched for and not fixed.
  const int total = screen.rowStarting("Total Callers today");
  ASSERT_GT(total, 0);
  EXPECT_EQ(screen.row(total), "Total Callers today :  11");
  EXPECT_EQ(screen.row(total + 1), "Callers on  1200 bps:   1 ( 9.09%)");
}

TEST(LastCallersTest, SharesRoundHalfAwayFromZero) {
  // 1 and 5 of 32 are 3.125 and 15.625 per cent.
  LastCallers screen;
  std::vector<LastCallRecord> records = Calls(26);
  records.push_back(LastCallRecord().speed(1200));
  for (int i = 0; i < 5; ++i) records.push_back(LastCallRecord().speed(2400));
  screen.write(records);
  screen.show();
  const int total = screen.rowStarting("Total Callers today");
  ASSERT_GT(total, 0);
  EXPECT_EQ(screen.row(total), "Total Callers today :  32");
  EXPECT_EQ(screen.row(total + 1), "Callers on  1200 bps:   1 ( 3.13%)");
  EXPECT_EQ(screen.row(total + 2), "Callers on  2400 bps:   5 (15.63%)");
}

// The counts used to be 16-bit: 40000 calls showed as -25536, and the shares
// of that negative total went negative too.
TEST(LastCallersTest, MoreThan32767CallsAreCountedInFull) {
  LastCallers screen;
  screen.screenLength(0);  // no pauses in the long list
  std::vector<LastCallRecord> records = Calls(5000);
  // Both the total of 40000 and this class's 35000 pass 32767, so each count is tested. The 5000
  // others have no class: 35000 of 40000 is 87.50%.
  for (int i = 0; i < 35000; ++i) records.push_back(LastCallRecord().speed(1200));
  screen.write(records);
  screen.show();
  const int total = screen.rowStarting("Total Callers today");
  ASSERT_GT(total, 0);
  EXPECT_EQ(screen.row(total), "Total Callers today : 40000");
  EXPECT_EQ(screen.row(total + 1), "Callers on  1200 bps: 35000 (87.50%)");
}

// A count of calls wider than its column's room pushes the line's column
// right for the whole list, as far as the widest count of today's calls
// needs; one wider still moves the count back into the blanks after the
// log-off time. No row reaches the screen's last column.
TEST(LastCallersTest, WideCountsOfCallsMoveTheLineColumnForTheWholeList) {
  struct Case {
    std::int32_t timesCalled;
    std::uint8_t line;
    int timesColumn, lineColumn;
  };
  // A count of 999999 fills columns 66 to 71 and leaves the line number in 73. Seven digits end in
  // 72 and push it to 74; ten end in 75 and push it to 77, where 255 reaches column 79. The lowest
  // value has eleven characters, so it starts a column earlier. It is written as a subtraction
  // because 2147483648 does not fit an int.
  const Case cases[] = {
      {999999, 7, 66, 73},
      {1234567, 7, 66, 74},
      {2147483647, 255, 66, 77},
      {-2147483647 - 1, 255, 65, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timesCalled);
    // With a caller on the line, the bytes sent can be checked against the local screen as well.
    LastCallers screen(38400);
    screen.write({LastCallRecord().name("Busy").speed(2400).timesCalled(c.timesCalled).line(c.line),
                  LastCallRecord().name("Newcomer").speed(2400).timesCalled(1).line(1)});
    screen.show();
    const std::string times = std::to_string(c.timesCalled);
    const std::string line = std::to_string(c.line);
    EXPECT_EQ(screen.row(6).substr(static_cast<std::size_t>(c.timesColumn - 1)),
              PlacedRow({{1, times}, {c.lineColumn - c.timesColumn + 1, line}}));
    // The second row has a short count and a one-digit line number, yet must stand in the columns
    // the first row forced.
    EXPECT_EQ(screen.row(7).substr(static_cast<std::size_t>(c.timesColumn - 1)),
              PlacedRow({{1, "New"}, {c.lineColumn - c.timesColumn + 1, "1"}}));
    // Column 80 stays free, since a terminal may wrap after a character there and shift the rows
    // that follow.
    EXPECT_LE(LastUsedColumn(screen.fixture.screen), 79);
    EXPECT_EQ(CallerScreenPicture(screen.fixture.line.received()), screen.picture());
  }
}

// The summary's counts take the width of the widest, the total, so that the
// shares after them stay in one column.
TEST(LastCallersTest, SummaryCountsWiderThanThreeStayAligned) {
  LastCallers screen;
  screen.screenLength(0);  // no pauses in the long list
  // 999 calls at 2400 bps and one local call make a total of four digits, so the counts 1 and 999
  // are padded to four places as well. The shares are 0.10% and 99.90%.
  std::vector<LastCallRecord> records = Calls(999, 2400);
  records.push_back(LastCallRecord().speed(0));
  screen.write(records);
  screen.show();
  const int total = screen.rowStarting("Total Callers today");
  ASSERT_GT(total, 0);
  EXPECT_EQ(screen.row(total), "Total Callers today : 1000");
  EXPECT_EQ(screen.row(total + 1), "Total Local Callers :    1 ( 0.10%)");
  EXPECT_EQ(screen.row(total + 2), "Callers on  2400 bps:  999 (99.90%)");
}

TEST(LastCallersTest, PagesOnAScreenOf24) {
  // 14 lines on the first page (rows 6 to 19), the prompt on row 20; the
  // next line is drawn on row 20, over the prompt.
  LastCallers screen;
  screen.write(Calls(15));
  screen.show();
  EXPECT_EQ(screen.row(19).substr(0, 9), "Caller 14");
  // The whole row is compared, and then its colours, so any rest of the prompt beneath the
  // fifteenth line would show.
  EXPECT_EQ(screen.row(20), PlacedRow({{1, "Caller 15"},
                                       {23, "Springfield"},
                                       {43, "4800"},
                                       {50, "10:15"},
                                       {57, "10:42"},
                                       {66, "12"},
                                       {73, "1"}}));
  EXPECT_EQ(screen.runs(20), "0A*80");
  // One wait after the fourteenth line and one at the closing prompt.
  EXPECT_EQ(screen.keysTaken(), 2);
}

TEST(LastCallersTest, PromptCountsByScreenLengthAndListLength) {
  // The waits include the closing prompt, so 1 means that the screen did not pause before it.
  struct Case {
    std::uint16_t screenLength;
    int calls;
    int keyWaits;
  };
  const std::vector<Case> cases = {
      {24, 3, 1},                // the closing prompt only
      {24, 10, 1},               // 16 lines on the page: the summary still fits
      {24, 11, 2},               // 17 lines: room is made for the summary first
      {24, 13, 2}, {24, 14, 2},  // the page is full: the pause takes the place of the summary's
      {24, 31, 3},               // 14 + 17: a second page, then room for the summary
      {24, 34, 3},               // 14 + 20: every later page holds 20 lines
      {24, 0, 1},  {10, 50, 2},  // never pauses in the list; always makes room for the summary
      {10, 0, 2},  {7, 30, 2},  {6, 30, 1},  // the summary mark wraps
      {5, 30, 1},                            // both marks wrap
      {0, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("screen length " + std::to_string(c.screenLength) + ", " +
                 std::to_string(c.calls) + " calls");
    LastCallers screen;
    // This has to come before show(), since the length decides where the screen pauses.
    screen.screenLength(c.screenLength);
    screen.write(Calls(c.calls));
    screen.show();
    EXPECT_EQ(screen.keysTaken(), c.keyWaits);
  }
}

// Attribute 1 hides a record while attribute 2 does not, so a record is not passed over merely for
// having some attribute set. The third caller moves up to row 7, and the share is 2 of the 2 calls
// shown, not of the 3 stored.
TEST(LastCallersTest, PassedOverRecordsLeaveNoGapAndAreNotCounted) {
  LastCallers screen;
  screen.write({LastCallRecord().name("First").speed(2400),
                LastCallRecord().name("Hidden").speed(2400).attribute(1),
                LastCallRecord().name("Third").speed(2400).attribute(2)});
  screen.show();
  EXPECT_EQ(screen.row(6).substr(0, 5), "First");
  EXPECT_EQ(screen.row(7).substr(0, 5), "Third");
  EXPECT_EQ(screen.row(9), "Total Callers today :   2");
  EXPECT_EQ(screen.row(10), "Callers on  2400 bps:   2 (100.00%)");
}

// A file whose records are all hidden differs from a missing one: the summary appears with a total
// of 0 in place of the "No Callers" message. No class line is drawn, so no share of zero calls is
// shown.
TEST(LastCallersTest, AllRecordsPassedOver) {
  LastCallers screen;
  std::vector<LastCallRecord> records = Calls(3, 2400);
  for (auto& record : records) record.attribute(1);
  screen.write(records);
  screen.show();
  EXPECT_EQ(screen.row(6), "");
  EXPECT_EQ(screen.row(7), "Total Callers today :   0");
  EXPECT_EQ(screen.row(8), "Press <─┘ to continue");
}

// No write() here, so the file does not exist. That is no error: the heading is still drawn, the
// message takes the summary's place and the closing prompt waits for one key.
TEST(LastCallersTest, MissingFileSaysNoCallers) {
  LastCallers screen;
  screen.show();
  EXPECT_EQ(screen.row(5), SeparatorLine());
  EXPECT_EQ(screen.row(7), "No Callers today yet!");
  EXPECT_EQ(screen.runs(7), "0F*21 03*59");
  EXPECT_EQ(screen.row(8), "Press <─┘ to continue");
  EXPECT_EQ(screen.keysTaken(), 1);
}

TEST(LastCallersTest, ReadOnlyFileStillShown) {
  LastCallers screen;
  screen.write({LastCallRecord().name("Read Only")});
  // Opening the file for writing as well would be refused now, so the screen must get by with read
  // access. A user with root's rights is not held back by this, and the test then shows less.
  std::filesystem::permissions(screen.fixture.dir.file("lastcall.bbs"),
                               std::filesystem::perms::owner_read);
  screen.show();
  EXPECT_EQ(screen.row(6).substr(0, 9), "Read Only");
}

TEST(LastCallersTest, CodesInsideNamesNeverAct) {
  // A name carrying a colour code, a hang-up macro and an AVATAR clear screen
  // is shown as stored (control bytes as blanks) and the line stays up.
  LastCallers screen(2400);
  // The city ends in the backtick that opens a colour code, so a code could also form from it and
  // whatever is printed next. The speed of 2400 gives the fixture a caller's line that a hang-up
  // could drop.
  screen.write({LastCallRecord().name("Ann `a12:\x0bX\x0c").city("C`").speed(2400)});
  screen.show();
  EXPECT_EQ(screen.row(6).substr(0, 13), "Ann `a12: X  ");
  EXPECT_EQ(screen.row(6).substr(22, 2), "C`");
  // One run over the whole row shows that the colour code in the name changed nothing.
  EXPECT_EQ(screen.runs(6), "0A*80");
  EXPECT_TRUE(screen.fixture.line.carrier);
}

TEST(LastCallersTest, ShortLastRecordIsARunTimeError) {
  LastCallers screen;
  std::string bytes = fixtures::LastCallFileBytes(Calls(2));
  // One byte less leaves the first record whole and the second short.
  bytes.resize(bytes.size() - 1);
  screen.fixture.dir.write("lastcall.bbs", bytes);
  try {
    screen.show();
    // Without this the test would pass if the screen returned normally.
    FAIL() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, 100);
    // The log names the file the sysop has to mend.
    ASSERT_TRUE(error.file);
    // The name is the configured system directory, with the slash the fixture put after it,
    // followed by the file name in lower case.
    EXPECT_EQ(error.file->fileName, screen.fixture.dir.path() + "/lastcall.bbs");
    EXPECT_EQ(error.file->line, 0);
    EXPECT_EQ(error.file->fault, "a record cut short by the end of the file");
  }
}

// The lengths run from the empty file to the whole one, both included. Only a length that is a
// multiple of the record size may pass without an error, and 0 is one of them, so an empty file is
// shown like any other.
TEST(LastCallersTest, FileCutAtEveryLengthNeverHangs) {
  const std::string whole = fixtures::LastCallFileBytes(Calls(3, 2400));
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    LastCallers screen;
    screen.fixture.dir.write("lastcall.bbs", whole.substr(0, length));
    // Kept outside the try block so that one check covers both outcomes: an error that is missing
    // fails the test just as an unexpected one does.
    bool failed = false;
    try {
      screen.show();
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code, 100);
      failed = true;
    }
    EXPECT_EQ(failed, length % last_call_record::kSize != 0);
  }
}

}  // namespace
}  // namespace vorn::testing
