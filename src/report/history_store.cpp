// The history database.
//
// It keeps SQLite's rollback journal rather than a write-ahead log: a run
// writes one row and reads a year of them, so a log's readers-beside-a-
// writer gains nothing, while the journal leaves one self-contained file
// between runs (no -wal and -shm files beside it to copy with it, and no
// shared memory, so it also works on a network file system). Runs at the
// same time take turns: each does all its reading and writing in one
// transaction begun IMMEDIATE, and waits for the others through a busy
// timeout.
//
// Nothing is written to a file before it has been checked: an SQLite file
// whose size is not its pages', one that fails SQLite's own check, or one
// whose application id, version or tables are not this program's is
// refused as it is, never repaired and never given tables of its own.
#include "report/history_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "report/calendar.h"

namespace vorn {

namespace {

// "VORN" in the database header's application id field.
constexpr int kApplicationId = 0x564F524E;
constexpr int kSchemaVersion = 1;
// Long enough for any other run's few milliseconds, and for a slow disk.
constexpr int kBusyTimeoutMs = 30000;

constexpr std::string_view kDaysTable =
    "CREATE TABLE days (\n"
    "  board TEXT NOT NULL,\n"
    "  day TEXT NOT NULL CHECK (day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),\n"
    "  made_utc INTEGER NOT NULL,\n"
    "  users INTEGER,\n"
    "  total_calls INTEGER,\n"
    "  messages INTEGER,\n"
    "  male_users INTEGER,\n"
    "  female_users INTEGER,\n"
    "  unknown_sex_users INTEGER,\n"
    "  callers INTEGER,\n"
    "  mail_sessions_in INTEGER,\n"
    "  mail_sessions_out INTEGER,\n"
    "  download_kilobytes INTEGER,\n"
    "  download_files INTEGER,\n"
    "  upload_kilobytes INTEGER,\n"
    "  upload_files INTEGER,\n"
    "  PRIMARY KEY (board, day)\n"
    ") WITHOUT ROWID";

constexpr std::string_view kHoursTable =
    "CREATE TABLE day_hours (\n"
    "  board TEXT NOT NULL,\n"
    "  day TEXT NOT NULL,\n"
    "  hour INTEGER NOT NULL CHECK (hour BETWEEN 0 AND 23),\n"
    "  callers INTEGER NOT NULL,\n"
    "  PRIMARY KEY (board, day, hour)\n"
    ") WITHOUT ROWID";

// The figure columns of the days table after made_utc, in order.
struct FigureColumn {
  std::string_view name;
  std::optional<std::int64_t> DayFigures::*figure;
};

constexpr std::array<FigureColumn, 13> kFigureColumns{{
    {"users", &DayFigures::users},
    {"total_calls", &DayFigures::totalCalls},
    {"messages", &DayFigures::messages},
    {"male_users", &DayFigures::maleUsers},
    {"female_users", &DayFigures::femaleUsers},
    {"unknown_sex_users", &DayFigures::unknownSexUsers},
    {"callers", &DayFigures::callers},
    {"mail_sessions_in", &DayFigures::mailSessionsIn},
    {"mail_sessions_out", &DayFigures::mailSessionsOut},
    {"download_kilobytes", &DayFigures::downloadKilobytes},
    {"download_files", &DayFigures::downloadFiles},
    {"upload_kilobytes", &DayFigures::uploadKilobytes},
    {"upload_files", &DayFigures::uploadFiles},
}};

std::string FigureColumnList() {
  std::string list;
  for (const FigureColumn& column : kFigureColumns) {
    list += ", ";
    list += column.name;
  }
  return list;
}

class Database;

class Statement {
 public:
  Statement(Database& database, const std::string& sql);
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, std::string_view text) {
    check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
  }
  void bind(int index, std::int64_t value) { check(sqlite3_bind_int64(statement_, index, value)); }
  void bind(int index, const std::optional<std::int64_t>& value) {
    check(value ? sqlite3_bind_int64(statement_, index, *value)
                : sqlite3_bind_null(statement_, index));
  }
  // True while there is a row; throws on an error.
  bool step();
  void run() {
    while (step()) {
    }
    sqlite3_reset(statement_);
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::optional<std::int64_t> optionalInteger(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return integer(column);
  }
  std::string text(int column) const {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    return value == nullptr ? std::string() : reinterpret_cast<const char*>(value);
  }
  bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

 private:
  void check(int result);

  Database& database_;
  sqlite3_stmt* statement_ = nullptr;
};

class Database {
 public:
  explicit Database(std::string path) : path_(std::move(path)) {
    const int result =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
      // A handle comes back even from an open that failed, and is closed
      // here since no destructor runs for it.
      const std::string fault = "cannot be opened (" + error(result) + ")";
      sqlite3_close(db_);
      fail(fault);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~Database() {
    if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  [[noreturn]] void fail(const std::string& fault) const {
    throw HistoryFailure{path_ + ": " + fault};
  }
  // SQLite's words for a result, with its own message where it has one.
  std::string error(int result) const {
    const int primary = result & 0xFF;
    if (primary == SQLITE_NOTADB) return "not an SQLite database";
    if (primary == SQLITE_CORRUPT) return "damaged: " + std::string(sqlite3_errstr(result));
    if (db_ != nullptr && sqlite3_errcode(db_) == result) return sqlite3_errmsg(db_);
    return sqlite3_errstr(result);
  }
  [[noreturn]] void failWith(int result) const {
    const int primary = result & 0xFF;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
      fail("is not a sound VORN history database (" + error(result) + "); it was left as it is");
    fail("cannot be kept (" + error(result) + ")");
  }

  void execute(const std::string& sql) {
    const int result = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) failWith(result);
  }
  std::int64_t pragma(std::string_view name) {
    Statement statement(*this, "PRAGMA " + std::string(name));
    return statement.step() ? statement.integer(0) : 0;
  }
  std::string pragmaText(std::string_view name) {
    Statement statement(*this, "PRAGMA " + std::string(name));
    return statement.step() ? statement.text(0) : "";
  }

  void begin() {
    execute("BEGIN IMMEDIATE");
    inTransaction_ = true;
  }
  void commit() {
    execute("COMMIT");
    inTransaction_ = false;
  }

  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
};

Statement::Statement(Database& database, const std::string& sql) : database_(database) {
  check(sqlite3_prepare_v2(database.handle(), sql.c_str(), static_cast<int>(sql.size()),
                           &statement_, nullptr));
}

void Statement::check(int result) {
  if (result != SQLITE_OK) database_.failWith(result);
}

bool Statement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  database_.failWith(result);
}

// A file at the path that the database may be: none yet, or a regular file.
void CheckPlace(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    throw HistoryFailure{path + ": cannot be opened (" + std::strerror(errno) + ")"};
  }
  if (!S_ISREG(info.st_mode)) throw HistoryFailure{path + ": is not a regular file"};
}

std::int64_t FileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

void CreateSchema(Database& database) {
  database.execute("PRAGMA application_id = " + std::to_string(kApplicationId));
  database.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  database.execute(std::string(kDaysTable));
  database.execute(std::string(kHoursTable));
}

// A database that holds something: checked as sound and this program's own.
void CheckExisting(Database& database) {
  const std::int64_t pages = database.pragma("page_count");
  const std::int64_t pageSize = database.pragma("page_size");
  // In a write-ahead log's mode the newest pages live beside the file.
  if (database.pragmaText("journal_mode") != "wal") {
    const std::int64_t size = FileSize(database.path());
    if (size != pages * pageSize) {
      database.fail("is damaged: it holds " + std::to_string(size) + " bytes where its " +
                    std::to_string(pages) + " pages take " + std::to_string(pages * pageSize) +
                    "; it was left as it is");
    }
  }
  {
    Statement check(database, "PRAGMA quick_check");
    const std::string verdict = check.step() ? check.text(0) : "";
    if (verdict != "ok") database.fail("is damaged (" + verdict + "); it was left as it is");
  }
  const std::int64_t applicationId = database.pragma("application_id");
  const std::int64_t version = database.pragma("user_version");
  if (applicationId != kApplicationId) {
    database.fail(
        "is an SQLite database of another program, not a VORN history; it was left as it is");
  }
  if (version > kSchemaVersion) {
    database.fail("is a VORN history of a later version (" + std::to_string(version) +
                  ") than this vorn-report keeps (" + std::to_string(kSchemaVersion) + ")");
  }
  Statement tables(database,
                   "SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  std::vector<std::pair<std::string, std::string>> found;
  while (tables.step()) found.emplace_back(tables.text(0), tables.text(1));
  const std::vector<std::pair<std::string, std::string>> expected{
      {"day_hours", std::string(kHoursTable)}, {"days", std::string(kDaysTable)}};
  if (version != kSchemaVersion || found != expected) {
    database.fail("holds tables that are not a VORN history's; it was left as it is");
  }
}

void WriteDay(Database& database, const std::string& board, const DayFigures& today) {
  const std::string day = IsoDateText(today.day);
  std::string insert =
      "INSERT INTO days (board, day, made_utc" + FigureColumnList() + ") VALUES (?1, ?2, ?3";
  std::string update = "made_utc = excluded.made_utc";
  for (std::size_t index = 0; index < kFigureColumns.size(); ++index) {
    insert += ", ?" + std::to_string(index + 4);
    update += ", " + std::string(kFigureColumns[index].name) + " = excluded." +
              std::string(kFigureColumns[index].name);
  }
  // A run that read the board earlier but got the lock later keeps the
  // later figures.
  insert += ") ON CONFLICT (board, day) DO UPDATE SET " + update +
            " WHERE excluded.made_utc >= days.made_utc";
  Statement upsert(database, insert);
  upsert.bind(1, board);
  upsert.bind(2, day);
  upsert.bind(3, today.madeUtc);
  for (std::size_t index = 0; index < kFigureColumns.size(); ++index)
    upsert.bind(static_cast<int>(index + 4), today.*kFigureColumns[index].figure);
  upsert.run();
  if (sqlite3_changes(database.handle()) == 0) return;

  Statement clear(database, "DELETE FROM day_hours WHERE board = ?1 AND day = ?2");
  clear.bind(1, board);
  clear.bind(2, day);
  clear.run();
  Statement hour(database,
                 "INSERT INTO day_hours (board, day, hour, callers) VALUES (?1, ?2, ?3, ?4)");
  for (std::size_t index = 0; index < today.callersByHour.size(); ++index) {
    if (today.callersByHour[index] == 0) continue;
    hour.bind(1, board);
    hour.bind(2, day);
    hour.bind(3, static_cast<std::int64_t>(index));
    hour.bind(4, today.callersByHour[index]);
    hour.run();
  }
}

BoardHistory ReadHistory(Database& database, const std::string& board, const Date& from) {
  BoardHistory history;
  {
    Statement first(database, "SELECT min(day), count(*) FROM days WHERE board = ?1");
    first.bind(1, board);
    if (first.step()) {
      Date day;
      if (!first.isNull(0) && ParseIsoDate(first.text(0), day)) history.firstDay = day;
      history.daysRecorded = first.integer(1);
    }
  }
  const std::string since = IsoDateText(from);
  Statement days(database, "SELECT day, made_utc" + FigureColumnList() +
                               " FROM days WHERE board = ?1 AND day >= ?2 ORDER BY day");
  days.bind(1, board);
  days.bind(2, since);
  std::vector<std::string> dayTexts;
  while (days.step()) {
    DayFigures figures;
    if (!ParseIsoDate(days.text(0), figures.day)) continue;
    figures.madeUtc = days.integer(1);
    for (std::size_t index = 0; index < kFigureColumns.size(); ++index)
      figures.*kFigureColumns[index].figure = days.optionalInteger(static_cast<int>(index + 2));
    dayTexts.push_back(days.text(0));
    history.days.push_back(figures);
  }
  Statement hours(database,
                  "SELECT day, hour, callers FROM day_hours WHERE board = ?1 AND day >= ?2 "
                  "ORDER BY day, hour");
  hours.bind(1, board);
  hours.bind(2, since);
  std::size_t at = 0;
  while (hours.step()) {
    const std::string day = hours.text(0);
    while (at < dayTexts.size() && dayTexts[at] < day) ++at;
    if (at == dayTexts.size()) break;
    if (dayTexts[at] != day) continue;
    const std::int64_t hour = hours.integer(1);
    if (hour >= 0 && hour < 24)
      history.days[at].callersByHour[static_cast<std::size_t>(hour)] = hours.integer(2);
  }
  return history;
}

}  // namespace

BoardHistory RecordDay(const std::string& path, const std::string& board, const DayFigures& today,
                       const Date& from) {
  CheckPlace(path);
  Database database(path);
  database.begin();
  // Under the lock an empty file is one no run has written yet.
  if (FileSize(path) == 0)
    CreateSchema(database);
  else
    CheckExisting(database);
  WriteDay(database, board, today);
  BoardHistory history = ReadHistory(database, board, from);
  database.commit();
  return history;
}

}  // namespace vorn
