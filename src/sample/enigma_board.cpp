// The definitions of what enigma_board.h declares.
#include "sample/enigma_board.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "config_text/stats_config_text.h"
#include "door/records/bbs_formats.h"
#include "platform/cp437.h"
#include "sample/record_file.h"
#include "sample/stats_files.h"

namespace vorn::fixtures {

namespace {

// Lets a unique_ptr own the connection, so each early return closes it. The writers below declare
// their statements after the connection, and they are therefore finalized before it closes.
struct Closer {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct Finalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// A new database in WAL mode at path, replacing any file there.
Connection Create(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // The -wal and -shm files go together with the database: a write-ahead log left from an earlier
  // database must not meet the new one. Errors are ignored here, but if an old database stayed in
  // place, creating its tables again would fail and the writer would report that.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
  sqlite3* connection = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &connection,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Ownership is taken before the result is tested, because SQLite usually hands out a connection
  // even when opening fails, and that one has to be closed as well.
  Connection owned(connection);
  if (opened != SQLITE_OK) return nullptr;
  // A sample is written in one go and never by the host: it need not wait
  // for the disk.
  if (sqlite3_exec(connection, "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF", nullptr,
                   nullptr, nullptr) != SQLITE_OK)
    return nullptr;
  return owned;
}

// The text may hold several statements; sqlite3_exec runs them in turn and stops at the first that
// fails. The writers use this to create their tables and begin the transaction in one call.
bool Run(sqlite3* connection, const char* sql) {
  return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// On failure SQLite leaves the pointer null, so the returned Statement is empty and callers test
// it before binding. The tables named in the text must exist by then, which is why the writers
// create them first.
Statement Prepare(sqlite3* connection, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
  return Statement(statement);
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // The length is passed because a string_view need not end in a zero byte. SQLITE_TRANSIENT makes
  // SQLite take its own copy, so a caller may bind a temporary string that is gone before the
  // statement is stepped.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Steps a statement that gives no rows and readies it for the next values.
bool Done(sqlite3_stmt* statement) {
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  // Without the reset the statement could not take new values for the next row. Clearing the
  // bindings means that a value someone forgets to bind becomes NULL and not the previous row's.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

std::string TwoDigits(int value) {
  // Keeps the last two digits of a value that is not negative: 7 gives "07".
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

int DigitsAt(const ConstByteView& bytes, std::size_t offset) {
  const auto digit = [&](std::size_t at) {
    const std::uint8_t ch = bytes.u8(at);
    // A character that is not a digit counts as 0, so a malformed date yields a number and not an
    // error.
    return ch >= '0' && ch <= '9' ? ch - '0' : 0;
  };
  return 10 * digit(offset) + digit(offset + 1);
}

// "MM-DD-YY" after its length byte at offset, as a full date in the century
// that puts it on or before today.
LocalDateTime FullDate(const ConstByteView& bytes, std::size_t offset, const LocalDateTime& today) {
  // With the length byte at offset, the month's digits start at offset + 1, the day's at + 4 and
  // the year's at + 7, the dashes lying between them.
  const int shortYear = DigitsAt(bytes, offset + 7);
  // With today in 2026 the century is 2000: "85" would be 2085, later than 2026, and so becomes
  // 1985, while "26" stays 2026. The record's date has no time of day, so a fixed 18:30 stands in
  // for it.
  const int century = today.year / 100 * 100;
  return {
      .year = century + shortYear > today.year ? century - 100 + shortYear : century + shortYear,
      .month = DigitsAt(bytes, offset + 1),
      .day = DigitsAt(bytes, offset + 4),
      .hour = 18,
      .minute = 30,
      .second = 0};
}

}  // namespace

EnigmaUserBuilder::EnigmaUserBuilder(std::int64_t id, std::string_view userName)
    : id_(id), userName_(userName) {}

EnigmaUserBuilder& EnigmaUserBuilder::property(std::string_view name, std::string_view value) {
  // A name set a second time replaces the first value in place. The table allows one row for each
  // user and property, so a repeated name would make the insert fail; WriteEnigmaBoard also relies
  // on this to change an account's status afterwards.
  for (auto& [existing, stored] : properties_) {
    if (existing == name) {
      stored = value;
      return *this;
    }
  }
  properties_.emplace_back(name, value);
  return *this;
}

std::string EnigmaTimestampText(const LocalDateTime& when, std::string_view offset) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.000", when.year, when.month,
                when.day, when.hour, when.minute, when.second);
  // The offset is appended as it stands, so it must already have the form of a time zone suffix
  // such as "+01:00".
  return std::string(text) + std::string(offset);
}

// Translates a user record field by field into the properties an ENiGMA user has, converting texts
// from CP437 to UTF-8. The record gives no id, so the caller supplies one; today is needed to
// complete the two-digit years.
EnigmaUserBuilder EnigmaUserLike(const RecordImage& raUser, std::int64_t id,
                                 const LocalDateTime& today) {
  const ConstByteView ra = raUser.view();
  const std::string_view name = ra.strView(user_record::kName, user_record::kNameCapacity);
  EnigmaUserBuilder user(id, Cp437TextToUtf8(name));
  const std::uint8_t sex = ra.u8(user_record::kSex);
  // Kilobytes are widened to 64 bits before the multiplication, since 2,097,152 KB times 1024 no
  // longer fits in 32. Downloads get 512 bytes on top, so 3 KB becomes 3584 bytes and a reader has
  // to cope with a total that is not a whole number of kilobytes. The login count is likewise
  // written with a ".0" behind it.
  user.property("real_name", Cp437TextToUtf8(name))
      .property("location",
                Cp437TextToUtf8(ra.strView(user_record::kCity, user_record::kCityCapacity)))
      .property("account_status", "2")
      .property("login_count", std::to_string(ra.i32(user_record::kTimesCalled)) + ".0")
      .property("post_count", std::to_string(ra.u16(user_record::kMessagesPosted)))
      .property("ul_total_count", std::to_string(ra.i32(user_record::kUploadFiles)))
      .property("ul_total_bytes",
                std::to_string(std::int64_t{ra.i32(user_record::kUploadKb)} * 1024))
      .property("dl_total_count", std::to_string(ra.i32(user_record::kDownloadFiles)))
      .property("dl_total_bytes",
                std::to_string(std::int64_t{ra.i32(user_record::kDownloadKb)} * 1024 + 512));
  // Other values leave the property out, so the database also holds users whose sex is not known.
  if (sex == 1 || sex == 2) user.property("sex", sex == 1 ? "M" : "F");
  // An empty date is one the host does not keep either.
  if (ra.u8(user_record::kBirthDate) != 0) {
    // The record's byte at this offset is the date's length, which is what the test above reads.
    // Only year, month and day are used, with midnight written in place of the fixed time from
    // FullDate.
    const LocalDateTime born = FullDate(ra, user_record::kBirthDate, today);
    user.property("birthdate", std::to_string(born.year) + "-" + TwoDigits(born.month) + "-" +
                                   TwoDigits(born.day) + "T00:00:00.000+01:00");
  }
  if (ra.u8(user_record::kLastCallDate) != 0) {
    // The record is not asked for a creation date: the account is given the time of its last call
    // for both properties.
    const std::string last = EnigmaTimestampText(FullDate(ra, user_record::kLastCallDate, today));
    user.property("last_login_timestamp", last).property("account_created", last);
  }
  return user;
}

// Asks the callback for one user at a time, in index order, so a large board need not be held in
// memory. The rows go in within one transaction; an early return closes the connection without a
// commit, and SQLite then drops the rows and the tables' contents with them.
bool WriteEnigmaUsers(const std::string& path, std::size_t count,
                      const std::function<EnigmaUserBuilder(std::size_t)>& user,
                      const std::vector<std::int64_t>& sysops) {
  const Connection connection = Create(path);
  if (!connection) return false;
  sqlite3* db = connection.get();
  // The tables are created before BEGIN and so exist whatever becomes of the inserts. One
  // transaction around the many inserts saves a commit for each row.
  if (!Run(db,
           "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL, "
           "UNIQUE(user_name));"
           "CREATE TABLE user_property (user_id INTEGER NOT NULL, prop_name VARCHAR NOT NULL, "
           "prop_value VARCHAR, UNIQUE(user_id, prop_name), "
           "FOREIGN KEY(user_id) REFERENCES user(id) ON DELETE CASCADE);"
           "CREATE TABLE user_group_member (group_name VARCHAR NOT NULL, "
           "user_id INTEGER NOT NULL, UNIQUE(group_name, user_id));"
           "BEGIN"))
    return false;
  const Statement addUser = Prepare(db, "INSERT INTO user (id, user_name) VALUES (?1, ?2)");
  const Statement addProperty =
      Prepare(db, "INSERT INTO user_property (user_id, prop_name, prop_value) VALUES (?1, ?2, ?3)");
  const Statement addMember =
      Prepare(db, "INSERT INTO user_group_member (group_name, user_id) VALUES ('sysops', ?1)");
  if (!addUser || !addProperty || !addMember) return false;
  for (std::size_t index = 0; index < count; ++index) {
    // Held for the whole turn of the loop, as its id, name and properties are read from it several
    // times.
    const EnigmaUserBuilder made = user(index);
    sqlite3_bind_int64(addUser.get(), 1, made.id());
    BindText(addUser.get(), 2, made.userName());
    if (!Done(addUser.get())) return false;
    for (const auto& [name, value] : made.properties()) {
      sqlite3_bind_int64(addProperty.get(), 1, made.id());
      BindText(addProperty.get(), 2, name);
      BindText(addProperty.get(), 3, value);
      if (!Done(addProperty.get())) return false;
    }
  }
  // Membership of the group is a table of its own, so the ids here should be those of users
  // written above; the same id given twice would break the UNIQUE rule and fail the write.
  for (const std::int64_t id : sysops) {
    sqlite3_bind_int64(addMember.get(), 1, id);
    if (!Done(addMember.get())) return false;
  }
  return Run(db, "COMMIT");
}

bool WriteEnigmaUsers(const std::string& path, const std::vector<EnigmaUserBuilder>& users,
                      const std::vector<std::int64_t>& sysops) {
  // The lambda refers to the caller's vector and returns a copy of the user asked for; the
  // reference need only last for this call.
  return WriteEnigmaUsers(
      path, users.size(), [&](std::size_t index) { return users[index]; }, sysops);
}

EnigmaEvent EnigmaLogin(const LocalDateTime& when, std::int64_t userId) {
  // The JSON is put together by hand, which works because it holds nothing but digits and a dash.
  // User 7 at 18:42 gives a userId of 7 and the sessionId "1842-7".
  return {.timestamp = EnigmaTimestampText(when),
          .logName = "user_login_history",
          .logValue = "{\"userId\":" + std::to_string(userId) + ",\"sessionId\":\"" +
                      TwoDigits(when.hour) + TwoDigits(when.minute) + "-" + std::to_string(userId) +
                      "\"}"};
}

// The table allows one event for each pair of timestamp and log name, so two logins at the same
// second would make the insert fail and the function return false. EnigmaLogin's events must
// therefore differ in time.
bool WriteEnigmaSystem(const std::string& path, const std::vector<EnigmaEvent>& events) {
  const Connection connection = Create(path);
  if (!connection) return false;
  sqlite3* db = connection.get();
  if (!Run(db,
           "CREATE TABLE system_event_log (id INTEGER PRIMARY KEY, timestamp DATETIME NOT NULL, "
           "log_name VARCHAR NOT NULL, log_value VARCHAR NOT NULL, "
           "UNIQUE(timestamp, log_name));"
           "BEGIN"))
    return false;
  const Statement add = Prepare(
      db, "INSERT INTO system_event_log (timestamp, log_name, log_value) VALUES (?1, ?2, ?3)");
  if (!add) return false;
  for (const EnigmaEvent& event : events) {
    BindText(add.get(), 1, event.timestamp);
    BindText(add.get(), 2, event.logName);
    BindText(add.get(), 3, event.logValue);
    if (!Done(add.get())) return false;
  }
  return Run(db, "COMMIT");
}

// Writes count messages that differ only in their uuid and author, enough for a count of messages
// by user.
bool WriteEnigmaMessages(const std::string& path, std::size_t count,
                         const std::vector<std::string>& authors) {
  const Connection connection = Create(path);
  if (!connection) return false;
  sqlite3* db = connection.get();
  if (!Run(db,
           "CREATE TABLE message (message_id INTEGER PRIMARY KEY, area_tag VARCHAR NOT NULL, "
           "message_uuid VARCHAR(36) NOT NULL, reply_to_message_id INTEGER, "
           "to_user_name VARCHAR NOT NULL, from_user_name VARCHAR NOT NULL, "
           "subject, message, modified_timestamp DATETIME NOT NULL, "
           "view_count INTEGER NOT NULL DEFAULT 0, UNIQUE(message_uuid));"
           "BEGIN"))
    return false;
  const Statement add =
      Prepare(db,
              "INSERT INTO message (area_tag, message_uuid, to_user_name, from_user_name, "
              "subject, message, modified_timestamp) VALUES ('local_general', ?1, 'All', ?2, "
              "'Hello', 'Hello, all.', '2026-12-01T12:00:00.000+01:00')");
  if (!add) return false;
  for (std::size_t index = 0; index < count; ++index) {
    // Starting from 100000000000 gives the last group 12 digits without padding, so the uuid comes
    // to its 36 characters, and adding the index makes each one different, as the table requires.
    BindText(add.get(), 1, "00000000-0000-4000-8000-" + std::to_string(100000000000 + index));
    // The authors take turns: with two names, 4711 messages give 2356 to the first and 2355 to the
    // second. An empty list would make the remainder divide by zero, so it is tested first.
    BindText(add.get(), 2, authors.empty() ? "sysop" : authors[index % authors.size()]);
    if (!Done(add.get())) return false;
  }
  return Run(db, "COMMIT");
}

// Goes by way of a user record instead of setting properties directly, so that the translation in
// EnigmaUserLike is the one place where a record's fields become properties.
EnigmaUserBuilder EnigmaUserOf(const SampleUser& user, std::int64_t id,
                               const LocalDateTime& today) {
  UserBuilder ra;
  ra.name(user.name)
      .lastCallDate(user.lastCallDate)
      .birthDate(user.birthDate)
      .timesCalled(user.timesCalled)
      .messagesPosted(user.messagesPosted)
      .downloadFiles(user.downloadFiles)
      .downloadKb(user.downloadKb)
      .uploadFiles(user.uploadFiles)
      .uploadKb(user.uploadKb)
      .sex(user.sex);
  return EnigmaUserLike(ra.record(), id, today);
}

// The door's command line, the list of files and the writer take the directory from here, so they
// agree on where DOOR32.SYS lies.
std::string EnigmaRunDirectory(const std::string& dir) { return dir + "/enigma-bbs/drop/node1"; }

std::string EnigmaDoorCommand(const std::string& dir, const std::string& doorPath) {
  return HostDoorCommand(dir, EnigmaRunDirectory(dir), doorPath,
                         "--board=enigma:" + dir + "/enigma-bbs");
}

// This list has to name what WriteEnigmaBoard writes; a file added there needs an entry here too.
std::vector<std::string> EnigmaBoardFiles(const std::string& dir) {
  const std::string db = dir + "/enigma-bbs/db/";
  const std::string node = EnigmaRunDirectory(dir) + "/";
  std::vector<std::string> files{db + "user.sqlite3", db + "system.sqlite3", db + "message.sqlite3",
                                 node + "DOOR32.SYS"};
  for (std::string& file : ProgramDirectoryFiles(dir + "/VORN/")) files.push_back(std::move(file));
  return files;
}

// The directories come first, and without them nothing else is tried. After that a failed part
// does not stop the others: each result is combined into ok, and the function reports whether the
// whole board was written.
bool WriteEnigmaBoard(const std::string& dir, const SampleOptions& options) {
  const std::string enigma = dir + "/enigma-bbs/";
  const std::string node = EnigmaRunDirectory(dir) + "/";
  if (!MakeDirectories({enigma + "db/", node})) return false;

  // The users by id from 1 (the sysop), then a disabled and an inactive
  // account the host leaves out of its counts.
  const std::vector<SampleUser> users = SampleUsers(options);
  const std::size_t count = users.size();
  // Indexes below count are the sample's users with ids from 1; the two beyond it are the extra
  // accounts, which take the next two ids.
  bool ok = WriteEnigmaUsers(enigma + "db/user.sqlite3", count + 2, [&](std::size_t index) {
    if (index < count)
      return EnigmaUserOf(users[index], static_cast<std::int64_t>(index + 1), options.today);
    // Copies the last user and changes the name, because user names must be unique in the table.
    SampleUser gone = users.back();
    gone.name = index == count ? "Disabled Dave" : "Inactive Ivy";
    EnigmaUserBuilder user =
        EnigmaUserOf(gone, static_cast<std::int64_t>(index + 1), options.today);
    // Replaces the "2" that EnigmaUserLike has set: the account at index count gets "0" and the
    // one after it "1".
    return user.property("account_status", index == count ? "0" : "1");
  });

  // A login of yesterday, then today's: the sample calls' times, made by the
  // users after the caller.
  std::vector<EnigmaEvent> logins;
  LocalDateTime yesterday = options.today;
  yesterday.hour = 23;
  yesterday.day -= 1;
  if (yesterday.day < 1) yesterday = {options.today.year - 1, 12, 31, 23, 0, 0};
  logins.push_back(EnigmaLogin(yesterday, 3));
  std::int64_t id = kSampleCallerRecord;
  for (const SampleCall& call : SampleTodaysCalls()) {
    // A call with this attribute gives no login event, and it does not use up a user id either.
    if (call.attribute == 1) continue;
    const auto number = [&](std::size_t at) {
      // Reads two digits of the call's time text, the hour at position 0 and the minute at 3, so
      // "18:42" gives 18 and 42.
      return (call.on[at] - '0') * 10 + call.on[at + 1] - '0';
    };
    const LocalDateTime when{options.today.year, options.today.month, options.today.day,
                             number(0),          number(3),           0};
    // The id is raised before it is used, so the first of these logins belongs to the user after
    // the caller. Once it has passed the last sample user, the remaining logins go to user 1 and
    // none names one of the two extra accounts.
    logins.push_back(EnigmaLogin(when, ++id > static_cast<std::int64_t>(count) ? 1 : id));
  }
  // The write stands before ok in the condition: the other way round, an earlier failure would
  // skip it.
  ok = WriteEnigmaSystem(enigma + "db/system.sqlite3", logins) && ok;
  // Takes its authors from the first two sample users, so the sample must have at least that many.
  ok = WriteEnigmaMessages(enigma + "db/message.sqlite3", 4711, {users[0].name, users[1].name}) &&
       ok;

  // ENiGMA's DOOR32.SYS: a socket handle of -1, 115200 bps, its board's name
  // on line 4, the user's id on line 5 and always 546 minutes. The sysop at
  // the keyboard (speed 0) has comm type 0 and speed 0.
  const SampleUser& caller = users[kSampleCallerRecord - 1];
  const bool local = options.speed == 0;
  ok = WriteFileBytes(node + "DOOR32.SYS",
                      std::string(local ? "0" : "2") + "\r\n-1\r\n" + (local ? "0" : "115200") +
                          "\r\n" + kSampleBbsName + "\r\n" + std::to_string(kSampleCallerRecord) +
                          "\r\n" + caller.name + "\r\n" + caller.name + "\r\n50\r\n546\r\n" +
                          (options.emulation == SampleEmulation::kPlain ? "0" : "1") +
                          "\r\n1\r\n") &&
       ok;

  StatsConfigBuilder settings(DefaultStatsConfig());
  // Points the program's settings at the board just written and puts the sysop's name in its list
  // of excluded names, so the figures are read from these databases.
  settings.bbsSystemDir(enigma).excludedName(1, kSampleSysopName);
  ok = WriteProgramDirectory(dir + "/VORN/", settings.config()) && ok;
  return ok;
}

}  // namespace vorn::fixtures
