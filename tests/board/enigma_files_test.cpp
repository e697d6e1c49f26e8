// Tests of board/enigma_files.h.
#include "board/enigma_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "sample/enigma_board.h"
#include "sample/stats_files.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace vorn::testing {
namespace {

using fixtures::EnigmaUserBuilder;

// Checks the reading of an ENiGMA board's SQLite databases: its users, today's logins, the message
// total, and the errors when a file cannot be opened. Board gives each test a temporary directory
// and a fake clock; a test writes a database there first, opens it, then reads it through
// EnigmaUsers or one of the lookup functions. The parsers for numbers, timestamps and login
// entries are also tested alone, on plain text. The last tests lock, protect or cut the file to
// see that reading waits, explains itself or ends in order.
constexpr LocalDateTime kToday{2027, 1, 2, 15, 4, 30};

// Takes exactly two bytes and expects no terminator. Zero bytes are kept, so an unset field
// compares equal to a string of two NULs rather than to an empty one.
std::string Digits(const std::uint8_t (&digits)[2]) {
  return std::string{static_cast<char>(digits[0]), static_cast<char>(digits[1])};
}

struct Board {
  TempDir dir;
  FakeClock clock;

  std::string usersPath() const { return dir.file("db/user.sqlite3"); }
  // A failed ASSERT leaves only this method, not the test that called it, so the test goes on and
  // fails again at its first read.
  void writeUsers(const std::vector<EnigmaUserBuilder>& users,
                  const std::vector<std::int64_t>& sysops = {}) const {
    ASSERT_TRUE(fixtures::WriteEnigmaUsers(usersPath(), users, sysops));
  }
  // For paths that must open. Tests that expect a refusal call EnigmaDatabase::open themselves and
  // look at the error text.
  EnigmaDatabase open(const std::string& path) {
    std::string error;
    std::optional<EnigmaDatabase> database = EnigmaDatabase::open(path, clock, error);
    EXPECT_TRUE(database.has_value()) << error;
    return std::move(*database);
  }
  std::vector<EnigmaUser> scan() {
    const EnigmaDatabase database = open(usersPath());
    EnigmaUsers users(database);
    std::vector<EnigmaUser> read;
    // One object is reused for every row, so next must reset what the previous user left in it.
    // The check of failed afterwards tells the end of the users from a read that broke off.
    EnigmaUser user;
    while (users.next(user)) read.push_back(user);
    EXPECT_FALSE(users.failed());
    return read;
  }
};

TEST(EnigmaUsers, FoldsEachUsersPropertiesInIdOrder) {
  Board board;
  // Written in the order 7, 1, 3, so the rising ids expected below must come from the reading and
  // not from the order of insertion.
  board.writeUsers({
      EnigmaUserBuilder(7, "nightowl")
          .property("real_name", "Carla Jansen")
          .property("sex", "F")
          .property("birthdate", "1975-06-01T00:00:00.000-05:00")
          .property("location", "Eindhoven")
          .property("last_login_timestamp", "2026-11-30T23:59:58.000+01:00")
          .property("login_count", "128.0")
          .property("post_count", "321")
          .property("ul_total_count", "7")
          .property("ul_total_bytes", "1265663")  // 1235 KB and 1023 bytes
          .property("dl_total_count", "40")
          .property("dl_total_bytes", "9216000")
          .property("theme_id", "luciano_blocktronics")
          .property("account_status", "2"),
      EnigmaUserBuilder(1, "sysop"),
      EnigmaUserBuilder(3, "bluebox").property("login_count", "2"),
  });
  const std::vector<EnigmaUser> users = board.scan();
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].id, 1);
  EXPECT_EQ(users[0].record.name, "sysop");
  EXPECT_EQ(users[0].record.timesCalled, 0);
  EXPECT_EQ(users[1].id, 3);
  EXPECT_EQ(users[1].record.timesCalled, 2);
  // Without a birthdate the two digits are zero bytes, not the characters "00", which would pass
  // for the year 2000.
  EXPECT_EQ(Digits(users[1].record.birthYearDigits), std::string(2, '\0'));

  const EnigmaUser& carla = users[2];
  EXPECT_EQ(carla.id, 7);
  EXPECT_EQ(carla.userName, "nightowl");
  EXPECT_EQ(carla.location, "Eindhoven");
  const UserRecord& record = carla.record;
  // The record carries the user name even though a real name is stored; the real name is kept
  // beside the record.
  EXPECT_EQ(record.name, "nightowl");
  EXPECT_EQ(carla.realName, "Carla Jansen");
  // The letter F becomes 2, the same number a RemoteAccess record uses in the matching test
  // further down.
  EXPECT_EQ(record.sex, 2);
  EXPECT_EQ(Digits(record.birthYearDigits), "75");
  EXPECT_EQ(Digits(record.lastCallMonthDigits), "11");
  EXPECT_EQ(record.timesCalled, 128);
  EXPECT_EQ(record.messagesPosted, 321);
  EXPECT_EQ(record.uploadFiles, 7);
  // Bytes are divided by 1024 and rounded down: 1265663 is one byte short of 1236 KB and still
  // gives 1235. The download count divides evenly, 9216000 / 1024 = 9000.
  EXPECT_EQ(record.uploadKb, 1235);
  EXPECT_EQ(record.downloadFiles, 40);
  EXPECT_EQ(record.downloadKb, 9000);
  EXPECT_TRUE(carla.counted());
}

TEST(EnigmaUsers, AccountStatusDecidesWhoCounts) {
  Board board;
  std::vector<EnigmaUserBuilder> users;
  // Statuses 0 and 1 are left out of the count, 2 and 3 are in. "1.0" must be read as the number
  // 1, and an account with no status counts. That one comes straight after an uncounted user, so a
  // status carried over from the row before would show.
  const std::vector<std::pair<const char*, bool>> statuses{
      {"0", false}, {"1", false}, {"2", true}, {"3", true}, {"1.0", false}, {nullptr, true}};
  for (std::size_t index = 0; index < statuses.size(); ++index) {
    // Ids start at 1 and rise with the index, so the users read back line up with the rows of the
    // table.
    EnigmaUserBuilder user(static_cast<std::int64_t>(index + 1), "user" + std::to_string(index));
    if (statuses[index].first != nullptr) user.property("account_status", statuses[index].first);
    users.push_back(user);
  }
  board.writeUsers(users);
  const std::vector<EnigmaUser> read = board.scan();
  ASSERT_EQ(read.size(), statuses.size());
  for (std::size_t index = 0; index < statuses.size(); ++index) {
    SCOPED_TRACE(statuses[index].first == nullptr ? "missing" : statuses[index].first);
    EXPECT_EQ(read[index].counted(), statuses[index].second);
  }
}

TEST(EnigmaUsers, NamesReachTheDoorAsCp437) {
  Board board;
  // The bytes c3 bc are u with umlaut in UTF-8, which CP437 has at 0x81. CP437 has neither the
  // euro sign nor the Danish o with stroke, so both become a question mark. The literal is split
  // after \xb8 because the letters "be" that follow would be read as more hex digits.
  board.writeUsers({
      EnigmaUserBuilder(1, "j\xc3\xbcrgen").property("real_name", "J\xc3\xbcrgen \xe2\x82\xac"),
      EnigmaUserBuilder(2, "esc\x1b[2J")
          .property("location",
                    "K\xc3\xb8"
                    "benhavn"),
  });
  const std::vector<EnigmaUser> users = board.scan();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].userName, "j\x81rgen");
  EXPECT_EQ(users[0].record.name, "j\x81rgen");
  EXPECT_EQ(users[0].realName, "J\x81rgen ?");
  // Control bytes stay what they are, for the screens to treat as they
  // treat those of any stored name.
  EXPECT_EQ(users[1].record.name, "esc\x1b[2J");
  EXPECT_EQ(users[1].location, "K?benhavn");
}

// A user written as both boards counts alike.
TEST(EnigmaUsers, MatchesTheSameUserOnARemoteAccessBoard) {
  const std::vector<fixtures::UserBuilder> ra{
      fixtures::UserBuilder()
          .name("Anna Bakker")
          .lastCallDate("12-24-26")
          .birthDate("03-15-61")
          .timesCalled(312)
          .messagesPosted(77)
          .downloadFiles(12)
          .downloadKb(3400)
          .uploadFiles(3)
          .uploadKb(800)
          .sex(2),
      fixtures::UserBuilder()
          .name("Dirk Visser")
          .lastCallDate("01-01-27")
          .birthDate("07-04-99")
          .sex(1),
      fixtures::UserBuilder().name("Nobody Known"),
  };
  Board board;
  std::vector<EnigmaUserBuilder> users;
  for (std::size_t index = 0; index < ra.size(); ++index) {
    // Turns each RemoteAccess record into an ENiGMA user with ids 1, 2, 3, so both lists keep the
    // same order and can be compared by index.
    users.push_back(
        fixtures::EnigmaUserLike(ra[index].record(), static_cast<std::int64_t>(index + 1), kToday));
  }
  board.writeUsers(users);
  const std::vector<EnigmaUser> read = board.scan();
  ASSERT_EQ(read.size(), ra.size());
  for (std::size_t index = 0; index < ra.size(); ++index) {
    // The expected side goes through the decoder for RemoteAccess records, so what is compared is
    // the decoded record of each board, not its stored form.
    const UserRecord expected = DecodeUserRecord(ra[index].record().bytes());
    const UserRecord& record = read[index].record;
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(record.name, expected.name);
    EXPECT_EQ(Digits(record.birthYearDigits), Digits(expected.birthYearDigits));
    EXPECT_EQ(Digits(record.lastCallMonthDigits), Digits(expected.lastCallMonthDigits));
    EXPECT_EQ(record.timesCalled, expected.timesCalled);
    EXPECT_EQ(record.messagesPosted, expected.messagesPosted);
    EXPECT_EQ(record.downloadFiles, expected.downloadFiles);
    EXPECT_EQ(record.downloadKb, expected.downloadKb);
    EXPECT_EQ(record.uploadFiles, expected.uploadFiles);
    EXPECT_EQ(record.uploadKb, expected.uploadKb);
    EXPECT_EQ(record.sex, expected.sex);
  }
}

// Read ahead by several connections, the users come as one connection
// gives them: every one, in the order of their ids, whole, with ranges of
// ids far apart, close together and more than fill a range.
TEST(ParallelEnigmaUsers, GiveTheSameUsersInTheSameOrder) {
  Board board;
  std::vector<EnigmaUserBuilder> users;
  std::vector<std::int64_t> ids;
  for (std::int64_t id = 1; id <= 10; ++id) ids.push_back(id);
  for (std::int64_t id = 100; id <= 105; ++id) ids.push_back(id);
  ids.push_back(1000);
  for (std::int64_t id = 5000; id <= 5030; ++id) ids.push_back(id);
  for (const std::int64_t id : ids) {
    // Name, count and real name all derive from the id. User 1000 must come back with 3000 calls,
    // so properties folded into the wrong user are noticed, not only missing or misplaced users.
    users.push_back(EnigmaUserBuilder(id, "user" + std::to_string(id))
                        .property("login_count", std::to_string(id * 3))
                        .property("real_name", "Real " + std::to_string(id)));
  }
  board.writeUsers(users);
  const EnigmaDatabase database = board.open(board.usersPath());
  std::vector<std::string> expected;
  for (const std::int64_t id : ids)
    expected.push_back("user" + std::to_string(id) + " " + std::to_string(id * 3) + " Real " +
                       std::to_string(id));
  // Zero readers is a valid count too and must give the same list as one or more.
  for (const std::size_t readers : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(readers);
    ParallelEnigmaUsers scan(database, readers, 3);
    EXPECT_EQ(scan.readers(), readers);
    std::vector<std::string> read;
    EnigmaUser user;
    while (scan.next(user))
      read.push_back(user.userName + " " + std::to_string(user.record.timesCalled) + " " +
                     user.realName);
    EXPECT_FALSE(scan.failed()) << scan.failure();
    EXPECT_EQ(read, expected);
  }
  // A scan left half-way stops its readers.
  ParallelEnigmaUsers left(database, 3, 3);
  EnigmaUser user;
  // Takes one user and then lets the scan go out of scope with the rest unread. It is declared
  // after the database and so destroyed before it, which means the readers have to end while the
  // database is still open.
  EXPECT_TRUE(left.next(user));
  EXPECT_EQ(user.id, 1);
}

TEST(EnigmaUsers, FindsOneUserAndTheSysops) {
  Board board;
  board.writeUsers({EnigmaUserBuilder(1, "admin"),
                    EnigmaUserBuilder(2, "joe").property("real_name", "Joe Caller"),
                    EnigmaUserBuilder(5, "cosysop")},
                   {5});
  const EnigmaDatabase database = board.open(board.usersPath());
  const std::optional<EnigmaUser> joe = FindEnigmaUser(database, 2);
  ASSERT_TRUE(joe.has_value());
  EXPECT_EQ(joe->record.name, "joe");
  EXPECT_EQ(joe->realName, "Joe Caller");
  EXPECT_EQ(joe->userName, "joe");
  // Id 3 lies between ids that exist, so the lookup must match exactly and not settle for the next
  // user.
  EXPECT_FALSE(FindEnigmaUser(database, 3).has_value());
  // User 1 is a sysop without being in the list given to the fixture, which names only 5.
  EXPECT_TRUE(IsEnigmaSysop(database, 1));
  EXPECT_FALSE(IsEnigmaSysop(database, 2));
  EXPECT_TRUE(IsEnigmaSysop(database, 5));
}

TEST(EnigmaNumbers, AsTheHostStoresThem) {
  struct Case {
    const char* text;
    std::int64_t number;
  };
  // Reading stops at the first character that does not belong to a whole number: "12.9" gives 12
  // without rounding and "7e3" gives 7. Text without a leading number gives 0, and a number too
  // large is held at the maximum instead of wrapping.
  for (const Case test : {Case{"12", 12}, Case{"12.0", 12}, Case{"12.9", 12}, Case{"-3", -3},
                          Case{"+4", 4}, Case{" 5", 5}, Case{"", 0}, Case{"abc", 0},
                          Case{"99999999999999999999999", INT64_MAX}, Case{"7e3", 7}}) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(EnigmaNumber(test.text), test.number);
  }
}

TEST(EnigmaTimestamps, TheLocalDateAndTimeAtTheFront) {
  struct Case {
    const char* text;
    std::optional<LocalDateTime> when;
  };
  // The offset is ignored, so 10:15:07 stays 10:15:07 with +01:00 and with -05:00. Seconds may be
  // missing and a date alone means midnight, but month and day need two digits each. A broken time
  // such as "T1x:15" refuses the whole text instead of falling back to the date.
  const std::vector<Case> cases{
      {"2027-01-02T10:15:07.123+01:00", LocalDateTime{2027, 1, 2, 10, 15, 7}},
      {"2027-01-02T10:15:07-05:00", LocalDateTime{2027, 1, 2, 10, 15, 7}},
      {"2027-01-02 10:15", LocalDateTime{2027, 1, 2, 10, 15, 0}},
      {"1975-06-01", LocalDateTime{1975, 6, 1, 0, 0, 0}},
      {"2027-13-02T10:15:07", std::nullopt},
      {"2027-1-2", std::nullopt},
      {"2027-01-02T1x:15", std::nullopt},
      {"", std::nullopt},
      {"1717", std::nullopt},
      {"2027-01-0", std::nullopt},
      {"Sat Jan 02 2027", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    const std::optional<LocalDateTime> when = EnigmaTimestamp(test.text);
    // Must stop the test on a mismatch, because both optionals are dereferenced below once the
    // read one has a value.
    ASSERT_EQ(when.has_value(), test.when.has_value());
    if (!when) continue;
    EXPECT_EQ(std::tie(when->year, when->month, when->day, when->hour, when->minute, when->second),
              std::tie(test.when->year, test.when->month, test.when->day, test.when->hour,
                       test.when->minute, test.when->second));
  }
}

TEST(LoginHistory, UserIdOfEachForm) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> id;
  };
  // Only a userId at the top level counts; one inside a nested object is passed over. A bare
  // number or a quoted one is taken, but a sign, fraction or exponent is refused. The whole value
  // has to be well formed, so a missing brace or trailing text refuses an id already read. A
  // number too large is refused here, where EnigmaNumber would hold it at the maximum.
  const std::vector<Case> cases{
      {R"({"userId":12,"sessionId":"a-b"})", 12},
      {R"({ "sessionId" : "x\"y", "userId" : 7 })", 7},
      {R"({"userId":"42"})", 42},
      {R"({"nested":{"userId":9},"userId":3})", 3},
      {R"({"nested":{"userId":9}})", std::nullopt},
      {R"({"list":[1,{"a":[true,null]}],"userId":5})", 5},
      {"17", 17},
      {" 17 ", 17},
      {"17.0", std::nullopt},
      {"-1", std::nullopt},
      {R"({"userId":-1})", std::nullopt},
      {R"({"userId":1e3})", std::nullopt},
      {R"({"userId":12)", std::nullopt},
      {R"({"userId":12}trailing)", std::nullopt},
      {R"({"userId" 12})", std::nullopt},
      {"", std::nullopt},
      {"{", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.value);
    EXPECT_EQ(LoginHistoryUserId(test.value), test.id);
  }
  // Nesting deeper than the reader goes is refused, not followed.
  EXPECT_EQ(LoginHistoryUserId(R"({"a":)" + std::string(5000, '[') + std::string(5000, ']') +
                               R"(,"userId":1})"),
            std::nullopt);
}

TEST(EnigmaCallers, TodaysLoginsOldestFirstWithTheirUsers) {
  Board board;
  board.writeUsers({EnigmaUserBuilder(2, "ansiannie")
                        .property("real_name", "Anna Bakker")
                        .property("location", "Amsterdam")
                        .property("login_count", "312.0"),
                    EnigmaUserBuilder(4, "joe").property("login_count", "1")});
  const std::string systemPath = board.dir.file("db/system.sqlite3");
  // Of these nine rows four remain. The first two fall before today, one belongs to another log,
  // one has no id in its value and one has no readable timestamp. Left are 00:12, 01:00, 14:30 and
  // 15:00.
  ASSERT_TRUE(fixtures::WriteEnigmaSystem(
      systemPath, {fixtures::EnigmaLogin({2026, 12, 30, 9, 0, 0}, 2),
                   fixtures::EnigmaLogin({2027, 1, 1, 23, 59, 0}, 4),
                   fixtures::EnigmaLogin({2027, 1, 2, 0, 12, 0}, 2),
                   {"2027-01-02T01:00:00.000+01:00", "user_login_history", "4"},
                   {"2027-01-02T01:30:00.000+01:00", "some_other_log", "4"},
                   {"2027-01-02T02:00:00.000+01:00", "user_login_history", "not an id"},
                   {"garbage", "user_login_history", "2"},
                   fixtures::EnigmaLogin({2027, 1, 2, 14, 30, 5}, 99),
                   fixtures::EnigmaLogin({2027, 1, 2, 15, 0, 0}, 2)}));
  const EnigmaDatabase system = board.open(systemPath);
  const EnigmaDatabase users = board.open(board.usersPath());
  const auto calls = ReadEnigmaCallersToday(system, users, kToday);
  ASSERT_TRUE(calls.has_value());
  ASSERT_EQ(calls->size(), 4u);
  EXPECT_EQ((*calls)[0].name, "Anna Bakker");
  EXPECT_EQ((*calls)[0].handle, "ansiannie");
  EXPECT_EQ((*calls)[0].location, "Amsterdam");
  EXPECT_EQ((*calls)[0].when.minute, 12);
  // Her second call of today is her 312th.
  EXPECT_EQ((*calls)[0].timesCalled, 311);
  EXPECT_EQ((*calls)[3].timesCalled, 312);
  // Joe has no real name stored, so his user name stands in for it, while the first call shows the
  // real name.
  EXPECT_EQ((*calls)[1].name, "joe");
  EXPECT_EQ((*calls)[1].when.hour, 1);
  // An account removed since: its login without a name or count.
  EXPECT_EQ((*calls)[2].userId, 99);
  EXPECT_EQ((*calls)[2].name, "");
  EXPECT_EQ((*calls)[2].timesCalled, std::nullopt);
}

TEST(EnigmaMessages, TheTotal) {
  Board board;
  const std::string path = board.dir.file("db/message.sqlite3");
  ASSERT_TRUE(fixtures::WriteEnigmaMessages(path, 42, {"joe", "sysop"}));
  EXPECT_EQ(EnigmaMessageTotal(board.open(path)), 42);
  // The user base has no message table: not known, not 0.
  board.writeUsers({EnigmaUserBuilder(1, "sysop")});
  EXPECT_EQ(EnigmaMessageTotal(board.open(board.usersPath())), std::nullopt);
}

TEST(EnigmaDatabase, FilesThatCannotBeOpenedSayWhy) {
  Board board;
  std::string error;
  // Nothing has been written yet. The error begins with the path, followed by the system's own
  // words.
  EXPECT_FALSE(EnigmaDatabase::open(board.usersPath(), board.clock, error).has_value());
  EXPECT_EQ(error, board.usersPath() + ": No such file or directory");

  board.dir.write("db/user.sqlite3", std::string(4096, 'x'));
  EXPECT_FALSE(EnigmaDatabase::open(board.usersPath(), board.clock, error).has_value());
  EXPECT_EQ(error, board.usersPath() + ": file is not a database");

  std::filesystem::remove(board.usersPath());
  // Opening a FIFO for reading normally blocks until a writer comes, and none will. The refusal
  // has to come without such a wait, or the test would hang.
  ASSERT_EQ(mkfifo(board.usersPath().c_str(), 0600), 0);
  EXPECT_FALSE(EnigmaDatabase::open(board.usersPath(), board.clock, error).has_value());
  EXPECT_EQ(error, board.usersPath() + ": not a regular file");
  EXPECT_FALSE(std::filesystem::exists(board.usersPath() + "-wal"));
}

// The board's files are never written: the door's reading leaves the
// database as it was.
TEST(EnigmaDatabase, ReadingWritesNothingIntoTheDatabase) {
  Board board;
  board.writeUsers({EnigmaUserBuilder(1, "sysop"), EnigmaUserBuilder(2, "joe")});
  // Reads the main database file byte for byte; a change of even one header byte by the scan would
  // show.
  const auto contents = [&] {
    std::ifstream in(board.usersPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contents();
  EXPECT_EQ(board.scan().size(), 2u);
  EXPECT_EQ(contents(), before);
}

TEST(EnigmaDatabase, ABusyDatabaseIsWaitedForBriefly) {
  Board board;
  board.writeUsers({EnigmaUserBuilder(1, "sysop")});
  // The host writing with the database locked exclusively.
  sqlite3* host = nullptr;
  ASSERT_EQ(sqlite3_open(board.usersPath().c_str(), &host), SQLITE_OK);
  const auto hold = [&] {
    ASSERT_EQ(sqlite3_exec(host, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  };
  // A host in exclusive locking mode lets go when it closes.
  const auto release = [&] {
    sqlite3_close(host);
    host = nullptr;
  };

  hold();
  std::string error;
  EXPECT_FALSE(EnigmaDatabase::open(board.usersPath(), board.clock, error).has_value());
  EXPECT_EQ(error,
            board.usersPath() + ": the host kept the database locked for longer than 300 ms");
  // The limit is 300 ms on the fake clock. The upper bound leaves room for the last wait to
  // overshoot it a little, but not for another long round.
  EXPECT_GE(board.clock.elapsedMilliseconds(), 300u);
  EXPECT_LT(board.clock.elapsedMilliseconds(), 400u);

  // Let go after a few waits: the reading goes on.
  int waits = 0;
  // Runs inside the clock's sleep, so the lock goes away in the middle of the open call without a
  // second thread. The third wait is early enough to stay within the limit.
  board.clock.onSleep = [&] {
    if (++waits == 3) release();
  };
  // The clock still holds the time spent by the refused attempt, so only the difference says how
  // long this one waited.
  const std::uint64_t start = board.clock.elapsedMilliseconds();
  std::optional<EnigmaDatabase> database =
      EnigmaDatabase::open(board.usersPath(), board.clock, error);
  ASSERT_TRUE(database.has_value()) << error;
  EXPECT_LT(board.clock.elapsedMilliseconds() - start, 300u);
  EnigmaUsers users(*database);
  EnigmaUser user;
  EXPECT_TRUE(users.next(user));
  EXPECT_EQ(user.userName, "sysop");
}

// As the host's own reader does: a WAL database without its -shm file can
// only be read where that file may be made. Run as a user other than root,
// for whom the directory's permissions count.
TEST(EnigmaDatabase, AReadOnlyDirectoryWithoutTheShmFileIsAClearError) {
  Board board;
  board.writeUsers({EnigmaUserBuilder(1, "sysop")});
  const std::string db = board.dir.file("db");
  // The error tested here arises only without this file, so a leftover one would make the test
  // meaningless.
  ASSERT_FALSE(std::filesystem::exists(board.usersPath() + "-shm"));
  // The child may run as another user and must still be able to pass through the temporary
  // directory. The next call then takes away the right to create files beside the database.
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(db.c_str(), 0555), 0);
  ASSERT_EQ(chmod(board.usersPath().c_str(), 0444), 0);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // The change of user cannot be undone once root is given up, so it happens in a child process
  // and the test itself keeps its rights.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    constexpr uid_t kNobody = 65534;
    // The group goes first: after setuid the process is no longer root and may not change its
    // group.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    FakeClock clock;
    std::string error;
    const bool opened = EnigmaDatabase::open(board.usersPath(), clock, error).has_value();
    // A failed expectation in the child would not reach the parent's results, so the message goes
    // through the pipe and the outcome through the exit code: 0 refused, 1 opened, 2 message not
    // sent, 3 user not changed. _exit skips the exit handlers and buffered output copied from the
    // parent.
    const ssize_t written = write(pipeEnds[1], error.data(), error.size());
    _exit(opened ? 1 : written >= 0 ? 0 : 2);
  }
  // As long as the parent holds its own write end, read never reports the end of the data and the
  // loop below would not finish.
  close(pipeEnds[1]);
  std::string message;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Restored before the checks that can leave the test, since files cannot be removed from a
  // directory without write permission.
  chmod(db.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << message;
  EXPECT_EQ(message,
            board.usersPath() +
                ": the database is in WAL mode, and without its -shm file (there while the "
                "host runs) it can only be read by a user who may create that file in " +
                db);
  EXPECT_FALSE(std::filesystem::exists(board.usersPath() + "-shm"));
}

TEST(EnigmaDatabase, ADatabaseCutAtAnyLengthNeverGivesAUserTwice) {
  Board board;
  std::vector<EnigmaUserBuilder> users;
  for (int id = 1; id <= 40; ++id)
    users.push_back(
        EnigmaUserBuilder(id, "user" + std::to_string(id)).property("login_count", "1"));
  board.writeUsers(users);
  std::ifstream in(board.usersPath(), std::ios::binary);
  const std::string whole(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(whole.size(), 0u);
  const std::string cut = board.dir.file("cut.sqlite3");
  board.dir.write("cut.sqlite3", whole);
  // Cut from the end: at every length within the header and around each
  // page's edges, and at lengths between that fall at every place in a page.
  constexpr std::size_t kPage = 4096, kHeader = 100, kStride = 61;
  // The test comes before the decrement, so the body sees the full size first and 0 last, without
  // wrapping. Going down matters: truncate cuts the same copy a little further each time, whereas
  // growing it again would fill it with zeros.
  for (std::size_t length = whole.size() + 1; length-- > 0;) {
    const std::size_t inPage = length % kPage;
    // Kept are lengths up to 100, those 0, 1 or 4095 bytes into a page, and multiples of 61. So
    // 8191 is tried, while 8200 is skipped: 8 bytes into its page, remainder 26. As 61 and 4096
    // share no factor, the multiples land on shifting offsets.
    if (length > kHeader && inPage > 1 && inPage < kPage - 1 && length % kStride != 0) continue;
    ASSERT_EQ(truncate(cut.c_str(), static_cast<off_t>(length)), 0);
    // Side files left from the previous length would belong to a different state of the database
    // and could be read along with this one.
    std::filesystem::remove(cut + "-wal");
    std::filesystem::remove(cut + "-shm");
    std::string error;
    std::optional<EnigmaDatabase> database = EnigmaDatabase::open(cut, board.clock, error);
    if (!database) {
      // A search limited to position 0 is a test for a prefix: every refusal has to name the file.
      EXPECT_EQ(error.rfind(cut + ": ", 0), 0u) << error;
      continue;
    }
    EnigmaUsers scan(*database);
    EnigmaUser user;
    // Ids start at 1, so 0 lies below them all. Demanding that each id be greater than the last
    // rules out repeats as well as disorder.
    std::int64_t last = 0;
    while (scan.next(user)) {
      EXPECT_GT(user.id, last) << length;
      last = user.id;
    }
    // A cut database may end early or report a failure; only the whole one must give all 40 users.
    if (length == whole.size()) {
      EXPECT_FALSE(scan.failed());
      EXPECT_EQ(last, 40);
    }
  }
}

}  // namespace
}  // namespace vorn::testing
