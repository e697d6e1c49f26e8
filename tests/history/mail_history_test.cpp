// Tests of history/mail_history.h.
#include "history/mail_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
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

using fixtures::MailHistoryRecord;

// A door whose today is 22 December, both history files in the temporary
// directory, keys for every prompt queued on the sysop's keyboard. Local by
// default; a remote ANSI caller at the given speed on request.
struct MailScreens : ScreenFixture {
  // Speed 0 stands for the sysop alone at the local screen. With any other speed the bytes sent to
  // the caller can be checked too, through fixture.line.
  explicit MailScreens(std::uint16_t speed = 0) : ScreenFixture(speed) {
    fixture.door->session.bbsName = "Test BBS";
    fixture.door->session.logFileName = "vove.log";
    // The listing keeps records of this month and day. MailHistoryRecord's default date falls on
    // it, so a test that sets no date gets a call of today.
    app.today = Date{2026, 12, 22};
    mailHistory("Y");
    ByteView config = app.config.view();
    config.setStr(stats_config::kInboundHistoryPath, stats_config::kPathCapacity,
                  fixture.dir.file("INBOUND.HIS"));
    config.setStr(stats_config::kOutboundHistoryPath, stats_config::kPathCapacity,
                  fixture.dir.file("OUTBOUND.HIS"));
    // The seven colours differ, so an attribute run tells which setting drew it: 9 shows as 09 in
    // the separator lines, 14 as 0E in the heading, 10 as 0A in the list, 13 as 0D in the prompt.
    config.setI16(stats_config::kSeparatorColour, 9);
    config.setI16(stats_config::kHeadingColour, 14);
    config.setI16(stats_config::kLineColour, 10);
    config.setI16(stats_config::kLabelColour, 11);
    config.setI16(stats_config::kValueColour, 15);
    config.setI16(stats_config::kPromptColour, 13);
    config.setI16(stats_config::kProgressColour, 5);
    fixture.keyboard.type(std::string(kQueuedKeys, '\r'));
    // A prompt that outlasts the queued keys still ends.
    fixture.clock.onIdle = [this] {
      // A key counts as waiting while it is in either queue. Testing both keeps the handler from
      // typing another Enter before the last one has been read.
      if (!fixture.keyboard.keys.empty() || !fixture.door->input.localKeys.empty()) return;
      // Counted so that keysTaken() stays right after the first ten keys have run out.
      ++typedKeys;
      fixture.keyboard.type("\r");
    };
  }

  // The field holds one character. An empty value is a case of its own in the tests and counts as
  // switched off.
  void mailHistory(const std::string& value) {
    app.config.view().setStr(stats_config::kMailHistory, 1, value);
  }
  // Set this before a screen is shown. It goes into the caller's user record, and the list takes
  // its pauses from it.
  void screenLength(std::uint16_t lines) {
    fixture.door->session.caller().setU16(user_record::kScreenLength, lines);
  }
  // The first record of a file is always passed over: a marker goes first.
  void inbound(std::vector<MailHistoryRecord> records) { write("INBOUND.HIS", std::move(records)); }
  void outbound(std::vector<MailHistoryRecord> records) {
    write("OUTBOUND.HIS", std::move(records));
  }
  // The records are taken by value because the marker is inserted in front of them. ASSERT_TRUE
  // needs a function that returns void, and on failure it leaves this helper, not the test that
  // called it.
  void write(const std::string& name, std::vector<MailHistoryRecord> records) {
    records.insert(records.begin(), PassedOver());
    ASSERT_TRUE(fixtures::WriteMailHistoryFile(fixture.dir.file(name), records));
  }
  // The byte counts are large and unlike those of the other records, so a total that wrongly took
  // in this record would be plainly off.
  static MailHistoryRecord PassedOver() {
    return MailHistoryRecord().systemName("Passed Over").bytesReceived(999999).bytesSent(888888);
  }

  // Counts the Enters the door has used: those queued at the start plus those typed when idle,
  // less those still waiting. With 10 queued, none typed and 9 left, one was taken.
  int keysTaken() const {
    // A key may already have moved from the keyboard to the door's input without having been read,
    // so both queues are counted as left.
    const auto left = fixture.keyboard.keys.size() + fixture.door->input.localKeys.size();
    return kQueuedKeys + typedKeys - static_cast<int>(left);
  }
  std::string row(int number) const { return RowText(fixture.screen, number); }
  std::string runs(int number) const { return AttributeRuns(fixture.screen, number); }
  // A missing log reads as empty text, so a test that expects no logging can compare with "" and
  // need not ask whether the file exists.
  std::string log() const {
    return fixture.dir.exists("VOVE.LOG") ? fixture.dir.read("VOVE.LOG") : "";
  }

  // More than the listed paging cases need, as they take at most 4. Longer runs get their keys
  // from the idle handler.
  static constexpr int kQueuedKeys = 10;
  int typedKeys = 0;
};

// The names are numbered from 1, so the name in a row tells how many calls were listed up to
// there.
std::vector<MailHistoryRecord> TodaysCalls(int count) {
  std::vector<MailHistoryRecord> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back(MailHistoryRecord().systemName("System " + std::to_string(i)));
  }
  return records;
}

// One day before the fixture's today. The 77777 bytes would show in the received total if the
// record were summed.
MailHistoryRecord OtherDay() {
  return MailHistoryRecord().date(12, 21).systemName("Yesterday").bytesReceived(77777);
}

TEST(MailHistoryTest, InboundScreenAsDrawn) {
  MailScreens screens;
  // Two calls of today surround two of another day. The totals must be 1024 + 5000 = 6024 received
  // and 2048 + 70000 = 72048 sent, where 1024 and 2048 are the record's defaults.
  screens.inbound({
      MailHistoryRecord().time(9, 5).systemName("Night Owl BBS").address(2, 280, 1, 0),
      OtherDay(),
      OtherDay(),
      MailHistoryRecord()
          .time(14, 30)
          .systemName("Fido Hub")
          .address(1, 10, 200, 7)
          .bytesReceived(5000)
          .bytesSent(70000),
  });
  ShowInboundHistory(screens.app);

  // Each row is given as its text and its colour runs, attribute times cells, which add up to the
  // 80 columns: 36 + 33 + 7 + 4 in row 1. Rows left out, such as 8 between the list and the count,
  // are expected blank in attribute 03.
  const std::string expected =
      ExpectedScreen(0x03)
          // The second record of another day draws the bar's first frame, and
          // the bar is drawn full once the file is read.
          .row(1, PlacedRow({{1, "Last Inbound Mail Calls to: Test BBS"}, {70, "│▓▓▓▓▓│"}}),
               "0F*36 03*33 05*7 03*4")
          .row(2, SeparatorLine(), "09*77 03*3")
          .row(3, "Time   SystemName                           Received  Sent     NodeNumber",
               "0E*74 03*6")
          .row(4, "                                            Bytes     Bytes", "0E*59 03*21")
          .row(5, SeparatorLine(), "09*77 03*3")
          .row(6,
               PlacedRow({{1, " 9:05"},
                          {8, "Night Owl BBS"},
                          {45, "1024"},
                          {55, "2048"},
                          {64, "2:280/1.0"}}),
               "0A*80")
          .row(
              7,
              PlacedRow(
                  {{1, "14:30"}, {8, "Fido Hub"}, {45, "5000"}, {55, "70000"}, {64, "1:10/200.7"}}),
              "0A*80")
          .row(9, "Total InBound Mail Calls today : 2", "0B*32 0F*2 03*46")
          .row(10,
               PlacedRow({{1, "Total bytes reveived/sent today:"}, {45, "6024"}, {55, "72048"}}),
               "0B*32 03*12 0F*4 03*6 0F*5 03*21")
          .row(11, "Press <─┘ to continue", "0D*21 03*59")
          .picture();
  EXPECT_EQ(ScreenPicture(screens.fixture.screen), expected);
  // Two calls are too few for a pause in the list, so the closing prompt takes the one key.
  EXPECT_EQ(screens.keysTaken(), 1);
  EXPECT_NE(screens.log().find(
                "Displaying the In/Outbound Mail History Statistics (FrontDoor or InterMail"),
            std::string::npos);
}

TEST(MailHistoryTest, OutboundColumnsAndCount) {
  MailScreens screens;
  screens.outbound({MailHistoryRecord().time(23, 59).systemName("Far Away").address(3, 633, 2, 0)});
  ShowOutboundHistory(screens.app);
  EXPECT_EQ(screens.row(1), "Last OutBound Mail Calls by: Test BBS");
  // The outbound columns start further left than the inbound ones: received at 41, sent at 53 and
  // address at 63, against 45, 55 and 64.
  EXPECT_EQ(screens.row(3),
            "Time   SystemName                       Received    Sent      NodeNumber");
  EXPECT_EQ(screens.row(4), "                                        Bytes       Bytes");
  EXPECT_EQ(
      screens.row(6),
      PlacedRow({{1, "23:59"}, {8, "Far Away"}, {41, "1024"}, {53, "2048"}, {63, "3:633/2.0"}}));
  // The count goes one row below the last list row, whatever the line ends did.
  EXPECT_EQ(screens.row(8), "Total Outbound Mail Calls today: 1");
  EXPECT_EQ(screens.row(9),
            PlacedRow({{1, "Total bytes reveived/sent today:"}, {41, "1024"}, {53, "2048"}}));
  EXPECT_EQ(screens.row(10), "Press <─┘ to continue");
  // The outbound screen writes no log line of its own.
  EXPECT_EQ(screens.log(), "");
}

TEST(MailHistoryTest, OnlyTodaysMonthAndDayListedAndSummed) {
  MailScreens screens;
  // The first two records each differ from today in one part of the date, the day or the month, so
  // a test of either part alone would let one of them through.
  screens.inbound({
      MailHistoryRecord().date(12, 21).systemName("Day Before"),
      MailHistoryRecord().date(11, 22).systemName("Month Before"),
      MailHistoryRecord().date(12, 22).systemName("Today").bytesReceived(10).bytesSent(20),
      MailHistoryRecord().date(12, 23).systemName("Tomorrow"),
  });
  ShowInboundHistory(screens.app);
  // Cutting off the first seven columns, which hold the time, shifts the others: the name moves
  // from 8 to 1, received from 45 to 38, sent from 55 to 48 and the address from 64 to 57.
  EXPECT_EQ(screens.row(6).substr(7),
            PlacedRow({{1, "Today"}, {38, "10"}, {48, "20"}, {57, "2:280/1.0"}}));
  EXPECT_EQ(screens.row(8), "Total InBound Mail Calls today : 1");
  EXPECT_EQ(screens.row(9),
            PlacedRow({{1, "Total bytes reveived/sent today:"}, {45, "10"}, {55, "20"}}));
}

// The count used to be 16-bit and the byte sums 32-bit: 40000 mail calls of
// 100000 bytes each showed -25536 calls and -294967296 bytes.
TEST(MailHistoryTest, ManyMailCallsAreCountedAndSummedInFull) {
  MailScreens screens;
  screens.screenLength(0);  // no pauses in the long list
  std::vector<MailHistoryRecord> records;
  // The number of calls is above 32767 and both sums are above what 32 bits hold, so a narrower
  // counter anywhere on the way would show up.
  for (int i = 0; i < 40000; ++i) {
    records.push_back(MailHistoryRecord().bytesReceived(100000).bytesSent(2147483647));
  }
  screens.inbound(std::move(records));
  ShowInboundHistory(screens.app);
  int count = 0;
  // The list is far longer than the screen and scrolls, so the row of the count is searched for.
  // Zero means it was not found, which the check after the loop catches before the rows around it
  // are read.
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    if (screens.row(row).rfind("Total InBound", 0) == 0) count = row;
  }
  ASSERT_GT(count, 0);
  EXPECT_EQ(screens.row(count), "Total InBound Mail Calls today : 40000");
  // The totals are wider than their columns: the sent column and the
  // address move right for them, in the list as in the totals' row.
  EXPECT_EQ(screens.row(count + 1), PlacedRow({{1, "Total bytes reveived/sent today:"},
                                               {45, "4000000000"},
                                               {56, "85899345880000"}}));
  // A blank row lies between the list and the count, so the last call is two rows above. Received
  // needs 10 digits and a blank from 45, which puts sent at 56; the sent total needs 14 digits and
  // a blank, which puts the address at 71, or 64 after the cut.
  EXPECT_EQ(
      screens.row(count - 2).substr(7),
      PlacedRow({{1, "Night Owl BBS"}, {38, "100000"}, {49, "2147483647"}, {64, "2:280/1.0"}}));
}

// Today's sessions are read ahead for the widths of their columns: a byte
// count or total too wide for its column pushes the columns after it right,
// and an address too long for the row moves the columns back left into the
// blanks between them. The list and the totals' row share the columns; no
// row reaches the screen's last column.
TEST(MailHistoryTest, WideFiguresAndLongAddressesMoveTheColumns) {
  // The columns are given as numbers and the row texts are built from them, so one case checks the
  // list and the totals' row against the same three positions.
  struct Case {
    const char* name;
    bool outbound;
    std::vector<MailHistoryRecord> records;  // after the passed-over first one
    int received, sent, address;             // the columns
    std::string receivedTotal, sentTotal;
  };
  // A column moves when the figure before it and one blank no longer fit: 45 + 10 + 1 = 56 for
  // sent, 53 + 10 + 1 = 64 for the outbound address. The longest address has 23 characters and
  // must end in column 79, so it starts at 57, and sent moves back to 57 - 1 - 4 = 52.
  const Case cases[] = {
      {"usual widths", false, {MailHistoryRecord()}, 45, 55, 64, "1024", "2048"},
      {"a received count of ten digits",
       false,
       {MailHistoryRecord().bytesReceived(2147483647), MailHistoryRecord().bytesReceived(5)},
       45,
       56,
       64,
       "2147483652",
       "4096"},
      {"sent bytes summing to ten digits",
       true,
       {MailHistoryRecord().bytesSent(2147483647), MailHistoryRecord().bytesSent(2147483647)},
       41,
       53,
       64,
       "2048",
       "4294967294"},
      {"the longest address",
       false,
       {MailHistoryRecord().address(65535, 65535, 65535, 65535)},
       45,
       52,
       57,
       "1024",
       "2048"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A remote caller, so that the picture built from the bytes sent can be compared with the
    // local one at the end of the case.
    MailScreens screens(38400);
    if (c.outbound) {
      screens.outbound(c.records);
      ShowOutboundHistory(screens.app);
    } else {
      screens.inbound(c.records);
      ShowInboundHistory(screens.app);
    }
    // The expected figures and address are decoded from the record's own bytes, so a case need not
    // state again the values it leaves at their defaults.
    const MailCall first = DecodeMailCall(c.records[0].image().bytes());
    EXPECT_EQ(screens.row(6), PlacedRow({{1, " 3:30"},
                                         {8, "Night Owl BBS"},
                                         {c.received, std::to_string(first.bytesReceived)},
                                         {c.sent, std::to_string(first.bytesSent)},
                                         {c.address, MailAddressText(first)}}));
    // The list starts in row 6 and is followed by a blank row, the count and the totals. One
    // record puts the totals in row 9, two put them in row 10.
    const int totals = 6 + static_cast<int>(c.records.size()) + 2;
    EXPECT_EQ(screens.row(totals), PlacedRow({{1, "Total bytes reveived/sent today:"},
                                              {c.received, c.receivedTotal},
                                              {c.sent, c.sentTotal}}));
    EXPECT_LE(LastUsedColumn(screens.fixture.screen), 79);
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

// The first record of a file is passed over for the widths as for the list.
TEST(MailHistoryTest, TheWidthsLeaveOutTheFirstRecord) {
  MailScreens screens;
  // Written directly and not through inbound(), which would put its marker in front and make the
  // wide record the second one, where it would count.
  ASSERT_TRUE(fixtures::WriteMailHistoryFile(
      screens.fixture.dir.file("INBOUND.HIS"),
      {MailHistoryRecord().bytesReceived(2147483647).address(65535, 65535, 65535, 65535),
       MailHistoryRecord()}));
  ShowInboundHistory(screens.app);
  EXPECT_EQ(
      screens.row(6),
      PlacedRow(
          {{1, " 3:30"}, {8, "Night Owl BBS"}, {45, "1024"}, {55, "2048"}, {64, "2:280/1.0"}}));
}

TEST(MailHistoryTest, FileOfOneRecordListsNothing) {
  MailScreens screens;
  // With no records given, the file holds the marker alone. It is found and read, so the screen is
  // drawn with zero totals and no warning.
  screens.inbound({});
  ShowInboundHistory(screens.app);
  EXPECT_EQ(screens.row(6), "");
  // With no list rows the blank row is row 6 itself, and the count follows in row 7.
  EXPECT_EQ(screens.row(7), "Total InBound Mail Calls today : 0");
  EXPECT_EQ(screens.row(8),
            PlacedRow({{1, "Total bytes reveived/sent today:"}, {45, "0"}, {55, "0"}}));
  EXPECT_EQ(screens.row(9), "Press <─┘ to continue");
}

TEST(MailHistoryTest, SwitchOffDrawsAndLogsNothing) {
  // Besides N, an empty value, a small n and an unrelated letter must also leave the screens off.
  for (const std::string value : {"N", "", "n", "x"}) {
    SCOPED_TRACE("mailHistory \"" + value + "\"");
    MailScreens screens;
    screens.mailHistory(value);
    // Both files exist and hold calls of today, so the switch is the one thing that can keep the
    // screens from being drawn.
    screens.inbound(TodaysCalls(2));
    screens.outbound(TodaysCalls(2));
    const std::string before = ScreenPicture(screens.fixture.screen);
    // The test goes through ShowMailHistory because the switch governs this entry. The other tests
    // call the inbound and outbound screens directly.
    ShowMailHistory(screens.app);
    EXPECT_EQ(ScreenPicture(screens.fixture.screen), before);
    EXPECT_EQ(screens.log(), "");
    EXPECT_EQ(screens.keysTaken(), 0);
    // No time may pass either: a warning about a missing file would have waited three seconds.
    EXPECT_EQ(screens.fixture.clock.elapsedMilliseconds(), 0u);
  }
}

TEST(MailHistoryTest, MissingInboundWarnsTheSysopOnlyThenOutboundRuns) {
  MailScreens screens(9600);
  screens.outbound(TodaysCalls(1));
  ShowInboundHistory(screens.app);

  EXPECT_EQ(screens.row(1), " -!- Warning Inbound.his was _NOT_ found");
  EXPECT_EQ(screens.row(2), " -!- Please check you setup!");
  EXPECT_EQ(screens.runs(1), "0E*40 03*40");
  // The warnings are written with output limited to the local screen. If the flag stayed set, the
  // outbound screen that follows would never reach the caller.
  EXPECT_FALSE(screens.fixture.door->output.localOnlyOutput);
  // The warning stays up for a timed wait and not for a prompt, so the clock moves on while no key
  // is taken.
  EXPECT_GE(screens.fixture.clock.elapsedMilliseconds(), 3000u);
  EXPECT_EQ(screens.keysTaken(), 0);
  EXPECT_NE(screens.log().find("-!- Warning 'Inbound.His' was _NOT_ found!"), std::string::npos);
  // The caller got the cleared screen and nothing of the warnings.
  const std::string received = screens.fixture.line.received();
  EXPECT_NE(received.find("\x1b[2J"), std::string::npos);
  for (const char* text : {"Warning", "setup", "found"})
    EXPECT_EQ(received.find(text), std::string::npos) << text;

  // Both buffers are emptied so that the next received() holds nothing from the first call, and
  // the heading found there must come from the second.
  screens.fixture.line.sent.clear();
  screens.fixture.line.pending.clear();
  // The inbound file is still missing, so this call warns again before it goes on to the outbound
  // screen.
  ShowMailHistory(screens.app);
  EXPECT_EQ(screens.row(1), "Last OutBound Mail Calls by: Test BBS");
  EXPECT_NE(screens.fixture.line.received().find("Last OutBound Mail Calls by: Test BBS"),
            std::string::npos);
  // The count runs from the start of the test. Neither inbound warning took a key, so the one key
  // is that of the outbound prompt.
  EXPECT_EQ(screens.keysTaken(), 1);
}

TEST(MailHistoryTest, BothMissingWaitSixSeconds) {
  MailScreens screens;
  ShowMailHistory(screens.app);
  // The outbound warning stands in row 1, where the inbound one had been, so the screen is cleared
  // between the two.
  EXPECT_EQ(screens.row(1), " -!- Warning outbound.his was _NOT_ found");
  EXPECT_GE(screens.fixture.clock.elapsedMilliseconds(), 6000u);
  // The upper limit shows that two waits of three seconds are all there is, with no third wait and
  // no prompt.
  EXPECT_LT(screens.fixture.clock.elapsedMilliseconds(), 6500u);
  EXPECT_NE(screens.log().find("-!- Warning 'Outbound.His' was _NOT_ found!"), std::string::npos);
}

TEST(MailHistoryTest, PagesOnAScreenOf24) {
  // The first pause comes after 14 listed calls; the prompt ends its line and
  // the next call is drawn on row 20, over it.
  MailScreens screens;
  // The list starts in row 6, so 14 calls fill it down to row 19 and the fifteenth comes after the
  // pause.
  screens.inbound(TodaysCalls(15));
  ShowInboundHistory(screens.app);
  EXPECT_EQ(screens.row(19).substr(0, 16), PlacedRow({{1, " 3:30"}, {8, "System 14"}}));
  EXPECT_EQ(screens.row(20).substr(0, 16), PlacedRow({{1, " 3:30"}, {8, "System 15"}}));
  // The whole row has the list's colour, so nothing of the prompt drawn there before is left, not
  // even to the right of the text.
  EXPECT_EQ(screens.runs(20), "0A*80");
  // One key for the pause in the list and one for the closing prompt.
  EXPECT_EQ(screens.keysTaken(), 2);
}

TEST(MailHistoryTest, PromptCountsByScreenLength) {
  struct Case {
    std::uint16_t screenLength;
    int today;
    int otherDays;
    int keyWaits;
  };
  // The counts fit a first pause after length - 10 listed calls, then one after each further
  // length - 4, plus the closing prompt. For 24 lines that is after 14 and 34 calls, so 34 calls
  // take 3 keys; for 10 lines it is after 0, 6 and 12, so 12 calls take 4. Lengths 9 and 0 never
  // pause, and 60 records of another day add no pause.
  const std::vector<Case> cases = {
      {24, 13, 0, 1}, {24, 14, 0, 2}, {24, 34, 0, 3},
      {24, 3, 60, 1}, {10, 0, 0, 2},  // pauses right after the first record
      {10, 5, 0, 2},  {10, 6, 0, 3},  {10, 12, 0, 4},
      {9, 30, 0, 1},  {0, 30, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("screen length " + std::to_string(c.screenLength) + ", " +
                 std::to_string(c.today) + " today");
    // A new fixture for each case starts the key count and the files afresh.
    MailScreens screens;
    screens.screenLength(c.screenLength);
    std::vector<MailHistoryRecord> records = TodaysCalls(c.today);
    for (int i = 0; i < c.otherDays; ++i) records.push_back(OtherDay());
    screens.inbound(records);
    ShowInboundHistory(screens.app);
    EXPECT_EQ(screens.keysTaken(), c.keyWaits);
  }
}

TEST(MailHistoryTest, ProgressOnlyForOtherDays) {
  // Two records of other days step the shared phase twice; the passed-over
  // first record and today's calls do not step it.
  MailScreens screens;
  // The phase lives in the app and not in the screen, so it is set to a known value before the
  // steps are counted.
  screens.app.progressPhase = 0;
  screens.inbound({OtherDay(), MailHistoryRecord(), OtherDay()});
  ShowInboundHistory(screens.app);
  EXPECT_EQ(screens.app.progressPhase, 2);
}

TEST(MailHistoryTest, RemoteSystemNameNeverActs) {
  // A name announced by the other mailer with a hang-up macro, a pause for
  // Enter and a colour code is shown as stored; the caller stays on line.
  MailScreens screens(2400);
  // Neither X nor the backquote is a hexadecimal digit, so each escape ends after two digits and
  // the name holds the bytes 0B and 01.
  screens.inbound({MailHistoryRecord().systemName("Evil\x0bX\x01`a4:Board")});
  ShowInboundHistory(screens.app);
  // The two control bytes take one cell each and read as blanks here, and the colour code stays
  // plain text: 4 + 1 + 1 + 1 + 9 = 16 cells.
  EXPECT_EQ(screens.row(6).substr(7, 16), "Evil X `a4:Board");
  EXPECT_TRUE(screens.fixture.line.carrier);
  // The closing prompt takes this key. A pause set off by the name would have taken a second one.
  EXPECT_EQ(screens.keysTaken(), 1);
}

TEST(MailHistoryTest, ReadOnlyFileStillShown) {
  MailScreens screens;
  screens.inbound(TodaysCalls(1));
  // Write permission is taken away after the file is made. A screen that opened it for writing as
  // well could fail and report the file as not found.
  std::filesystem::permissions(screens.fixture.dir.file("INBOUND.HIS"),
                               std::filesystem::perms::owner_read);
  ShowInboundHistory(screens.app);
  EXPECT_EQ(screens.row(6).substr(7, 8), "System 1");
  EXPECT_EQ(screens.log().find("_NOT_ found"), std::string::npos);
}

TEST(MailHistoryTest, ShortLastRecordIsARunTimeError) {
  MailScreens screens;
  std::string bytes =
      fixtures::MailHistoryFileBytes({MailScreens::PassedOver(), MailHistoryRecord()});
  // The last record is now one byte short, while the marker before it is still whole.
  bytes.pop_back();
  screens.fixture.dir.write("INBOUND.HIS", bytes);
  try {
    ShowInboundHistory(screens.app);
    FAIL() << "no run-time error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, 100);
    // The file details are optional, so the test stops here if they are absent and does not read
    // through an empty value.
    ASSERT_TRUE(error.file);
    EXPECT_EQ(error.file->fileName, screens.fixture.dir.file("INBOUND.HIS"));
    EXPECT_EQ(error.file->fault, "a record cut short by the end of the file");
  }
}

TEST(MailHistoryTest, FilesCutAtEveryLengthOrRandomNeverHang) {
  const std::string whole =
      fixtures::MailHistoryFileBytes({MailScreens::PassedOver(), MailHistoryRecord(), OtherDay()});
  // The fixed seed gives the same files in each run, so a failure can be repeated.
  std::mt19937 random(1954);
  std::vector<std::string> files;
  // The range includes both ends: the empty file and the whole one, along with each cut in
  // between.
  for (std::size_t length = 0; length <= whole.size(); ++length)
    files.push_back(whole.substr(0, length));
  for (int i = 0; i < 40; ++i) {
    std::string bytes(static_cast<std::size_t>(random() % 700), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    files.push_back(bytes);
  }
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.size());
    MailScreens screens;
    // Lengths from 0 to 29 take in lists without pauses as well as short and long pages. The idle
    // handler keeps typing Enter, so no prompt can hold the test up.
    screens.screenLength(static_cast<std::uint16_t>(bytes.size() % 30));
    screens.fixture.dir.write("INBOUND.HIS", bytes);
    screens.fixture.dir.write("OUTBOUND.HIS", bytes);
    // Both outcomes are allowed, but the size decides which: a whole number of records, zero
    // included, must be shown to the end, and any remainder must raise the run-time error.
    try {
      ShowMailHistory(screens.app);
      EXPECT_EQ(bytes.size() % mail_history_record::kSize, 0u);
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code, 100);
      EXPECT_NE(bytes.size() % mail_history_record::kSize, 0u);
    }
  }
}

}  // namespace
}  // namespace vorn::testing
