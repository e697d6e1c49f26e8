// Tests of board/synchronet_board.h.
#include "board/synchronet_board.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/board_choice.h"
#include "door/records/door_session.h"
#include "platform/dos_files.h"
#include "sample/synchronet_files.h"
#include "support/held_file.h"
#include "support/temp_dir.h"

namespace vorn::testing {
namespace {

using fixtures::SynchronetRecord;
namespace sf = synchronet::field;

// A view, not a copy: the text must outlive its use. A temporary passed within a decoding call
// lives until that statement ends, so whatever is checked afterwards must have been copied into
// the result.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The least a record needs in these tests. Setting a field again replaces it, as tests do with the
// real name. All records made here carry number "1", so in a table of several it is the position
// that tells them apart.
SynchronetRecord Plain(std::string_view alias) {
  SynchronetRecord record;
  record.field(sf::kId, "1").field(sf::kAlias, alias).field(sf::kName, "Real Name");
  return record;
}

TEST(SynchronetUserTest, FieldsBecomeTheRecordTheStatisticsCount) {
  SynchronetRecord record = Plain("Night Owl");
  record.field(sf::kGender, "F")
      .field(sf::kBirth, "19750314")
      .field(sf::kLastOn, "20261104T120000Z")
      .field(sf::kLogons, "312")
      .field(sf::kPosts, "99999")  // past the 16-bit count: saturates
      .field(sf::kUploadBytes, "10240")
      .field(sf::kUploadFiles, "3")
      .field(sf::kDownloadBytes, "99999999999999")
      .field(sf::kDownloadFiles, "7")
      .field(47, "hunter2");
  UserRecord user;
  ASSERT_TRUE(DecodeSynchronetUser(Bytes(record.bytes()), user));
  EXPECT_EQ(user.name, "Night Owl");
  EXPECT_EQ(user.sex, 2);
  EXPECT_EQ(user.birthYearDigits[0], '7');
  EXPECT_EQ(user.birthYearDigits[1], '5');
  EXPECT_EQ(user.lastCallMonthDigits[0], '1');
  EXPECT_EQ(user.lastCallMonthDigits[1], '1');
  EXPECT_EQ(user.timesCalled, 312);
  // 99999 does not fit 16 bits and stops at 65535, where truncation would leave 34463.
  EXPECT_EQ(user.messagesPosted, 65535);
  // Bytes become kilobytes: 10240 / 1024 = 10.
  EXPECT_EQ(user.uploadKb, 10);
  EXPECT_EQ(user.uploadFiles, 3);
  // 99999999999999 / 1024 is about 97.7 thousand million, above the largest signed 32-bit value,
  // so the count saturates there.
  EXPECT_EQ(user.downloadKb, 2147483647);
  EXPECT_EQ(user.downloadFiles, 7);
}

TEST(SynchronetUserTest, DatesInEveryFormTheHostWritesAndNone) {
  struct Case {
    std::string birth, lastOn;
    std::string birthDigits, monthDigits;  // "\0\0": blank, as a record never filled
  };
  // Birth dates come as YYYYMMDD or MM/DD/YY, last calls with or without seconds. A form the
  // decoder does not know, like the dashes in "2026-11-04", or a month 13 gives blank digits. In
  // the last case the birth year is still read, so one bad date does not spoil the other.
  const std::vector<Case> cases = {
      {"19750314", "20261104T120000Z", "75", "11"},
      {"03/14/75", "20260704T1200Z", "75", "07"},
      {"", "", std::string(2, '\0'), std::string(2, '\0')},
      {"garbage", "2026-11-04", std::string(2, '\0'), std::string(2, '\0')},
      {"20010101", "20261399T120000Z", "01", std::string(2, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth + " / " + c.lastOn);
    SynchronetRecord record = Plain("X");
    record.field(sf::kBirth, c.birth).field(sf::kLastOn, c.lastOn);
    UserRecord user;
    // A date that cannot be read does not drop the user from the count.
    ASSERT_TRUE(DecodeSynchronetUser(Bytes(record.bytes()), user));
    // Built from a pointer range so that two NUL bytes give a string of two characters, which an
    // ordinary C string would not.
    EXPECT_EQ(std::string(user.birthYearDigits, user.birthYearDigits + 2), c.birthDigits);
    EXPECT_EQ(std::string(user.lastCallMonthDigits, user.lastCallMonthDigits + 2), c.monthDigits);
  }
}

TEST(SynchronetUserTest, DeletedAndInactiveUsersAreNotCounted) {
  struct Case {
    std::string misc;
    bool counted;
  };
  // The text is hexadecimal: "40" is the bit 0x40, whereas decimal 40 would be 0x28 and leave that
  // bit clear. Bits 0x01 and 0x40 each exclude a user, and "ffffffbe" sets all others. An empty
  // field counts as no flags.
  const std::vector<Case> cases = {
      {"", true},    {"0", true},    {"1", false},       {"40", false},
      {"41", false}, {"8002", true}, {"ffffffbe", true},  // every bit but those two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.misc);
    SynchronetRecord record = Plain("X");
    record.field(sf::kMisc, c.misc);
    UserRecord user;
    EXPECT_EQ(DecodeSynchronetUser(Bytes(record.bytes()), user), c.counted);
  }
}

TEST(SynchronetUserTest, SexFromTheGenderLetter) {
  for (const auto& [gender, sex] : std::vector<std::pair<std::string, int>>{
           {"M", 1}, {"m", 1}, {"F", 2}, {"f", 2}, {"X", 0}, {"?", 0}, {"", 0}}) {
    // A letter other than M or F, or none, gives 0 for unknown and the user still decodes.
    SynchronetRecord record = Plain("X");
    record.field(sf::kGender, gender);
    UserRecord user;
    ASSERT_TRUE(DecodeSynchronetUser(Bytes(record.bytes()), user));
    EXPECT_EQ(user.sex, sex) << gender;
  }
}

// The TABs are found 32 bytes at a time and the rest one by one: a field
// before the counted ones grown a byte at a time moves every later TAB across
// both block edges, and a record cut at every length ends inside a block, at
// its edge and in the tail. Each field read is the one a plain split gives.
TEST(SynchronetUserTest, FieldsAreFoundWhereverTheirTabsFallAroundTheBlocks) {
  // 70 steps are more than two blocks of 32, so each later TAB passes through every position
  // within a block.
  for (std::size_t pad = 0; pad <= 70; ++pad) {
    SCOPED_TRACE(::testing::Message() << "name of " << pad << " bytes");
    SynchronetRecord record = Plain("Owl");
    record.field(sf::kName, std::string(pad, 'n'))
        .field(sf::kGender, "F")
        .field(sf::kLogons, "312")
        .field(sf::kPosts, "41")
        .field(sf::kUploadFiles, "3")
        .field(sf::kDownloadFiles, "7");
    UserRecord user;
    ASSERT_TRUE(DecodeSynchronetUser(Bytes(record.bytes()), user));
    EXPECT_EQ(user.name, "Owl");
    EXPECT_EQ(user.sex, 2);
    EXPECT_EQ(user.timesCalled, 312);
    EXPECT_EQ(user.messagesPosted, 41);
    EXPECT_EQ(user.uploadFiles, 3);
    EXPECT_EQ(user.downloadFiles, 7);
  }
  // The record begins "1", TAB, 40 letters, TAB: the TABs are at offsets 1 and 42, on either side
  // of the first block's edge. The TAB inside the alias splits it, so the alias read is the 40
  // letters without the "b".
  const std::string whole = Plain(std::string(40, 'a') + "\tb").bytes();
  for (std::size_t cut = 0; cut <= 80; ++cut) {
    const std::string bytes = whole.substr(0, cut);
    const std::size_t first = bytes.find('\t');
    // With no TAB the alias starts at the end of the bytes and is empty. Otherwise it runs from
    // behind the first TAB to the next one or the end: a cut at 20 leaves 18 letters.
    const std::size_t aliasStart = first == std::string::npos ? bytes.size() : first + 1;
    const std::string alias = bytes.substr(aliasStart, bytes.find('\t', aliasStart) - aliasStart);
    UserRecord user;
    // Even an empty record decodes and counts here. Leaving out incomplete records is the work of
    // the scan over the file, tested further down.
    ASSERT_TRUE(DecodeSynchronetUser(Bytes(bytes), user)) << cut;
    EXPECT_EQ(user.name, alias) << cut;
  }
}

TEST(SynchronetUserTest, ACallerRecordHoldsLevelDatesAndCityButNeverThePassword) {
  SynchronetRecord record = Plain("Night Owl");
  record.field(sf::kLevel, "90")
      .field(sf::kLocation, "Breda")
      .field(sf::kBirth, "19750314")
      .field(sf::kLastOn, "20261104T120000Z")
      .field(47, "hunter2");
  const std::optional<HostCaller> caller = DecodeSynchronetCaller(Bytes(record.bytes()));
  ASSERT_TRUE(caller);
  EXPECT_EQ(caller->security, 90);
  EXPECT_EQ(caller->city, "Breda");
  // The host's YYYYMMDD is turned into MM-DD-YY, the form the Remote Access samples use too:
  // 19750314 becomes 03-14-75.
  EXPECT_EQ(caller->birthDate, "03-14-75");
  EXPECT_EQ(caller->lastCallDate, "11-04-26");
  // Field 47 was filled above; its text may not turn up in any of these strings of the caller.
  for (const std::string& text :
       {caller->user.name, caller->handle, caller->city, caller->birthDate, caller->lastCallDate})
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
}

// A board in a temporary directory, read through the host's readers.
struct Board {
  // Must stay ahead of choice, whose initialiser takes the path from it: members are initialised
  // in the order they are declared.
  TempDir dir;
  BoardChoice choice{BoardKind::kSynchronet, dir.path() + "/"};
  DosFiles files;
  DoorSession session;
  StatsConfig config;
  Date today{2027, 1, 2};

  BoardPlace place() const { return BoardPlace{choice, files, session, config, today}; }

  // Writes the records end to end over any earlier table. cutTo limits the size in bytes; left at
  // npos, the table is whole.
  void users(const std::vector<SynchronetRecord>& records, std::size_t cutTo = std::string::npos) {
    std::string table;
    for (const SynchronetRecord& record : records) table += record.bytes();
    dir.write("data/user/user.tab", table.substr(0, cutTo));
  }

  // Opens the users, optionally lets the file grow, then reads to the end and returns the names
  // counted. The growth has to come between opening and the first next(), because that is the case
  // the snapshot must withstand.
  std::vector<std::string> scan(std::size_t growBy = 0) {
    OpenedUsers opened = SynchronetReaders().openUsers(place(), Sharing::kDenyWrite);
    EXPECT_TRUE(opened.ok());
    // The failure is already reported; returning here keeps the loop from using a source that did
    // not open.
    if (!opened.ok()) return {};
    if (growBy > 0) {
      // Keeps the old bytes and appends whole records, so the part being scanned does not change.
      std::string table = dir.read("data/user/user.tab");
      for (std::size_t i = 0; i < growBy; ++i) table += Plain("Late").bytes();
      dir.write("data/user/user.tab", table);
    }
    std::vector<std::string> names;
    UserRecord user;
    // Declared outside the loop because its last value is checked after it: anything but kEnd
    // means the reading stopped for another reason.
    SourceRead read;
    while ((read = opened.source->next(user)) == SourceRead::kRecord) names.push_back(user.name);
    EXPECT_EQ(read, SourceRead::kEnd);
    return names;
  }
};

TEST(SynchronetUsersTest, TheFileCutAtEveryLengthGivesItsWholeRecords) {
  Board board;
  std::vector<SynchronetRecord> records = {Plain("One"), Plain("Two"), Plain("Three")};
  // Shows that a deleted record is skipped and the reading goes on to the one behind it.
  records[1].field(sf::kMisc, "1");  // deleted
  // Every length near a record's end, and a stride through the rest.
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 3000; ++length) {
    // Distance past the last multiple of 1000, the record size. Values 997 to 999 and 0 to 3 take
    // in both sides of each boundary, and the stride of 89 samples the lengths between.
    const std::size_t fromEnd = length % 1000;
    if (fromEnd <= 3 || fromEnd >= 997 || length % 89 == 0) lengths.push_back(length);
  }
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    board.users(records, length);
    std::vector<std::string> expected;
    // Reaching 2000 adds no name, as the second user is deleted. At 2999 "Three" is still one byte
    // short and left out.
    if (length >= 1000) expected.push_back("One");
    if (length >= 3000) expected.push_back("Three");
    ASSERT_EQ(board.scan(), expected);
  }
}

TEST(SynchronetUsersTest, AFileThatGrowsUnderTheScanIsReadToItsSizeAtTheStart) {
  Board board;
  std::vector<SynchronetRecord> records(200, Plain("Early"));
  board.users(records);
  const std::vector<std::string> names = board.scan(/*growBy=*/70);
  // A scan that followed the growing file would return 270 names.
  EXPECT_EQ(names.size(), 200u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Late"), 0);
}

// The host locks the record it reads or writes (F_RDLCK, F_WRLCK over its
// 1000 bytes) while it runs: none of that keeps the statistics from the
// users, and nothing is locked in the host's way either.
TEST(SynchronetUsersTest, TheHostsRecordLocksNeverStopTheScan) {
  Board board;
  board.users(std::vector<SynchronetRecord>(5, Plain("User")));
  const std::string table = board.dir.file("data/user/user.tab");
  for (const short type : {F_WRLCK, F_RDLCK}) {
    SCOPED_TRACE(type == F_WRLCK ? "write lock" : "read lock");
    // Offset 1000 and length 1000 cover the second record. The lock is released at the end of each
    // round, so the write lock does not stand in the way of the read lock.
    const HeldFile record = HeldFile::RecordLocked(table, type, 1000, 1000);
    ASSERT_TRUE(record.locked());
    EXPECT_EQ(board.scan().size(), 5u);
    // Record 2 is the very one under lock, so the direct lookup is tested as well as the scan.
    EXPECT_TRUE(SynchronetReaders().findCaller(board.place(), 2, "User"));
  }
  // A write lock on the whole file is granted just when nobody else holds a lock on any part of
  // it.
  const HeldFile whole = HeldFile::RecordLocked(table, F_WRLCK);
  ASSERT_TRUE(whole.locked()) << "the scan left no lock behind in the host's way";
}

TEST(SynchronetUsersTest, TheCallerIsFoundByRecordNumberAndCheckedByName) {
  Board board;
  // Record numbers count from 1 by place in the file: Sysop 1, Joe 2, Ann 3, Gone 4.
  std::vector<SynchronetRecord> records = {Plain("Sysop"), Plain("Joe"), Plain("Ann"),
                                           Plain("Gone")};
  records[1].field(sf::kLogons, "88");
  records[2].field(sf::kName, "Joe");  // another user whose real name is Joe
  records[3].field(sf::kMisc, "1");
  board.users(records);
  // Turns the outcome into text, "none" when no caller is found, so each expectation below fits on
  // a line.
  const auto find = [&](std::int64_t number, std::string_view name) -> std::string {
    const std::optional<HostCaller> caller =
        SynchronetReaders().findCaller(board.place(), number, name);
    return caller ? caller->user.name : "none";
  };
  EXPECT_EQ(find(2, "Joe"), "Joe");
  EXPECT_EQ(find(2, "JOE"), "Joe") << "the name is compared without letter case";
  EXPECT_EQ(find(3, "Joe"), "Ann") << "a real name is the caller's name too";
  // Record 1 is Sysop, so the number is dropped and the table searched. Joe's alias in record 2 is
  // found, not Ann, whose real name is also Joe.
  EXPECT_EQ(find(1, "Joe"), "Joe") << "a number naming someone else: found by name";
  EXPECT_EQ(find(0, "Ann"), "Ann") << "no number: by name alone";
  // The table has four records; a number beyond them falls back to the name instead of failing.
  EXPECT_EQ(find(99, "Ann"), "Ann");
  EXPECT_EQ(find(4, "Gone"), "none") << "a deleted user is no caller";
  // The record exists but the name fits neither it nor another, so a number alone does not
  // identify anyone.
  EXPECT_EQ(find(2, "Nobody"), "none");
}

TEST(SynchronetLogonTest, LinesOfToday) {
  const Date today{2027, 1, 2};
  fixtures::SynchronetLogon logon;
  // A time of today at noon, local time, whatever the zone.
  struct tm noon {};
  // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 stand for January 2027.
  noon.tm_year = 127;
  noon.tm_mon = 0;
  noon.tm_mday = 2;
  noon.tm_hour = 12;
  noon.tm_min = 34;
  // Leaves it to mktime to find out whether daylight saving time applies.
  noon.tm_isdst = -1;
  const std::int64_t todayNoon = ::mktime(&noon);
  logon.time = todayNoon;
  logon.node = 3;
  logon.alias = "Night Owl";
  logon.location = "Breda";
  logon.connection = "Telnet";
  logon.totalLogons = 12;
  std::optional<LastCall> call = DecodeSynchronetLogon(SynchronetLogonLine(logon), today);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "Night Owl");
  // The line carries one name, the alias, and it serves as both.
  EXPECT_EQ(call->handle, "Night Owl");
  EXPECT_EQ(call->city, "Breda");
  EXPECT_EQ(call->line, 3);
  EXPECT_EQ(call->logOnTime, "12:34");
  // A logon line tells when a call began, not when it ended.
  EXPECT_FALSE(call->logOffKnown);
  EXPECT_TRUE(call->timesCalledKnown);
  EXPECT_EQ(call->timesCalled, 12);
  EXPECT_EQ(call->connection, "Telnet");
  EXPECT_EQ(call->speed, 0);

  logon.connection = "33600";
  // The added "\r" stands for a line from a file with CRLF endings and must not make it invalid.
  call = DecodeSynchronetLogon(SynchronetLogonLine(logon) + "\r", today);
  ASSERT_TRUE(call);
  // A connection made of digits is a modem speed. It goes to speed and the text is left empty, so
  // it is not given twice.
  EXPECT_EQ(call->speed, 33600);
  EXPECT_EQ(call->connection, "");

  logon.connection = "";
  logon.protocol = "SSH";
  call = DecodeSynchronetLogon(SynchronetLogonLine(logon), today);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->connection, "SSH") << "the protocol where the user names no connection";

  // 86400 seconds are one day. Starting from noon, even an hour's clock change would still land on
  // yesterday.
  logon.time = todayNoon - 86400;
  EXPECT_FALSE(DecodeSynchronetLogon(SynchronetLogonLine(logon), today)) << "yesterday";
}

TEST(SynchronetLogonTest, EscapesStayBytesAndBrokenLinesAreNoCalls) {
  const Date today{2027, 1, 2};
  struct tm noon {};
  // The month is left at 0, January, so this is noon of today as well.
  noon.tm_year = 127;
  noon.tm_mday = 2;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  const std::string time = std::to_string(::mktime(&noon));
  const std::optional<LastCall> escaped = DecodeSynchronetLogon(
      "{\"time\":" + time +
          ",\"user\":{\"alias\":\"A\\u001b[2J\\u00e9\\u2591\\u4e00\\\"\",\"stats\":{}},"
          "\"extra\":[1,{\"alias\":\"not this\"},true,null,-2.5e3]}",
      today);
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->name, "A\x1b[2J\xe9\xb0?\"");
  // The stats object is there but empty, so the number of calls is unknown rather than 0.
  EXPECT_FALSE(escaped->timesCalledKnown);

  // Lines without a time, cut off in the object or in a string, or followed by more text; an
  // escape JSON does not have; arrays nested 41 deep; and a time given as a string. Each must
  // yield no call, even where a valid time was read before the break.
  const std::vector<std::string> broken = {
      "",
      "{}",
      "{\"node\":1}",
      "{\"time\":" + time,
      "{\"time\":" + time + "} trailing",
      "{\"time\":" + time + ",\"user\":{\"alias\":\"cut",
      "{\"time\":" + time + ",\"user\":{\"alias\":\"\\x41\"}}",
      "[" + std::string(40, '[') + std::string(40, ']') + "]",
      "{\"time\":\"" + time + "\"}",
  };
  for (const std::string& line : broken) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(DecodeSynchronetLogon(line, today));
  }
}

TEST(SynchronetStatsTest, TheTotalLogonsOfTheTotalSection) {
  struct Case {
    std::string text;
    BoardFigure logons;
  };
  // Section and key match without regard to case or surrounding spaces. A Logons line under
  // [Today], or ahead of the first section, is not the total. Text that is no number gives no
  // figure, which differs from a total of 0.
  const std::vector<Case> cases = {
      {"[Today]\nLogons = 3\n[Total]\nLogons = 105910\n", 105910},
      {"[total]\r\nlogons=42\r\n", 42},
      {"  [ Total ]  \n  Timeon = 9\n  Logons =   7  \n", 7},
      {"[Today]\nLogons = 3\n", std::nullopt},
      {"[Total]\nLogons = many\n", std::nullopt},
      {"Logons = 5\n[Total]\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SynchronetTotalLogons(c.text), c.logons);
  }
}

}  // namespace
}  // namespace vorn::testing
