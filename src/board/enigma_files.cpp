// The definitions of what enigma_files.h declares.
#include "board/enigma_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/cp437.h"

namespace vorn {

namespace {

// The patience is tested before each sleep, so a wait can run past its limit by about one step.
constexpr unsigned kBusyStepMilliseconds = 20;

// Read-only, never creating the file; each connection is used by one
// thread at a time, so SQLite need not lock it for every call.
constexpr int kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

// SQLite's busy handler: waits on the door's clock, in short steps, until
// the lock is gone or the patience is used up.
int WaitWhileBusy(void* data, int attempts) {
  auto* waiting = static_cast<EnigmaBusyWait*>(data);
  Clock& clock = *waiting->clock;
  // SQLite counts attempts from 0 for each new lock it meets, so the time starts afresh for each
  // wait and is not summed over the life of the connection. Returning 0 makes the call fail with
  // SQLITE_BUSY; returning 1 makes SQLite try again.
  if (attempts == 0) waiting->since = clock.milliseconds();
  if (clock.milliseconds() - waiting->since >= kEnigmaBusyMilliseconds) return 0;
  clock.sleepMilliseconds(kBusyStepMilliseconds);
  return 1;
}

// A path SQLite cannot take for a URI, whatever its build's defaults.
std::string PlainFileName(const std::string& path) {
  // A relative name gets "./" in front: "file:x" would become "./file:x", which no longer begins
  // like a URI. An absolute path begins with a slash and needs nothing.
  return !path.empty() && path[0] == '/' ? path : "./" + path;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // A file directly under the root gives "/", not an empty string. "/bbs/db/user.sqlite3" gives
  // "/bbs/db", and a bare name gives ".".
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Bytes 18 and 19 of the header: 2 for a database in WAL mode.
bool InWalMode(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting if the path is a FIFO.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  std::array<unsigned char, 20> header{};
  const ssize_t got = ::pread(descriptor, header.data(), header.size(), 0);
  ::close(descriptor);
  // A file too short to hold the 20 bytes, or one that cannot be read, is taken as not in WAL
  // mode, so failure() falls back to SQLite's own message.
  return got == static_cast<ssize_t>(header.size()) && header[18] == 2 && header[19] == 2;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  // The text is asked for before its length: fetching it may convert the value, and the length has
  // to be that of the converted text. NULL gives an empty string, and a zero byte inside the text
  // is kept.
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::int32_t Saturated32(std::int64_t value) {
  // The limits are applied in 64 bits before the cast, so 3000000000 becomes 2147483647 and does
  // not wrap to a negative count.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void SetTwoDigits(std::uint8_t (&digits)[2], int value) {
  // Stores ASCII digits: the year 1987 gives '8' and '7', the month 7 gives '0' and '7'. Higher
  // places are dropped.
  digits[0] = static_cast<std::uint8_t>('0' + value / 10 % 10);
  digits[1] = static_cast<std::uint8_t>('0' + value % 10);
}

// The properties the statistics count, and where each goes.
enum class Property {
  kRealName,
  kSex,
  kBirthdate,
  kLocation,
  kLastLogin,
  kLogins,
  kPosts,
  kUploadFiles,
  kUploadBytes,
  kDownloadFiles,
  kDownloadBytes,
  kAccountStatus,
};

struct PropertyName {
  std::string_view name;
  Property property;
};

// Names are matched exactly, letter case included. The size is part of the type, so a property
// added to the list needs the number raised, and a case in Apply.
constexpr std::array<PropertyName, 12> kProperties{{
    {"real_name", Property::kRealName},
    {"sex", Property::kSex},
    {"birthdate", Property::kBirthdate},
    {"location", Property::kLocation},
    {"last_login_timestamp", Property::kLastLogin},
    {"login_count", Property::kLogins},
    {"post_count", Property::kPosts},
    {"ul_total_count", Property::kUploadFiles},
    {"ul_total_bytes", Property::kUploadBytes},
    {"dl_total_count", Property::kDownloadFiles},
    {"dl_total_bytes", Property::kDownloadBytes},
    {"account_status", Property::kAccountStatus},
}};

// The user's rows, properties joined on: every user has at least one row,
// with NULLs for a user without properties. The join walks the property
// table's (user_id, prop_name) index from each user's first entry, so no row
// is sorted or held; properties the door does not count are passed over as
// they come, which costs less than seeking each counted one.
#define VORN_ENIGMA_USER_ROWS                                           \
  "SELECT u.id, u.user_name, p.prop_name, p.prop_value FROM user AS u " \
  "LEFT JOIN user_property AS p ON p.user_id = u.id "

constexpr const char* kAllUsers = VORN_ENIGMA_USER_ROWS "ORDER BY u.id";
constexpr const char* kOneUser = VORN_ENIGMA_USER_ROWS "WHERE u.id = ?1";
constexpr const char* kUserRange =
    VORN_ENIGMA_USER_ROWS "WHERE u.id >= ?1 AND u.id <= ?2 ORDER BY u.id";
#undef VORN_ENIGMA_USER_ROWS

constexpr std::int64_t kBytesPerKb = 1024;

// Stores one property in the user. Each row overwrites what was there, and a property that never
// comes keeps the value StartUser gave it.
void Apply(EnigmaUser& user, Property property, std::string_view value) {
  UserRecord& record = user.record;
  switch (property) {
    case Property::kRealName:
      user.realName = Utf8TextToCp437(value);
      break;
    case Property::kSex: {
      const char sex = value.empty() ? '\0' : value[0];
      // The first letter decides, in either case: "Male" and "m" give 1, "F" gives 2, and an empty
      // or other value gives 0.
      record.sex = sex == 'M' || sex == 'm' ? 1 : sex == 'F' || sex == 'f' ? 2 : 0;
      break;
    }
    case Property::kBirthdate:
      user.birthdate = EnigmaTimestamp(value);
      // A date that cannot be parsed leaves the two digits as zero bytes, not as the characters
      // '0', so an unknown year stays apart from the year 2000.
      if (user.birthdate) SetTwoDigits(record.birthYearDigits, user.birthdate->year);
      break;
    case Property::kLocation:
      user.location = Utf8TextToCp437(value);
      break;
    case Property::kLastLogin:
      user.lastLogin = EnigmaTimestamp(value);
      if (user.lastLogin) SetTwoDigits(record.lastCallMonthDigits, user.lastLogin->month);
      break;
    case Property::kLogins:
      record.timesCalled = Saturated32(EnigmaNumber(value));
      break;
    case Property::kPosts:
      // messagesPosted has 16 bits: 70000 posts are stored as 65535 and a negative number as 0.
      record.messagesPosted = static_cast<std::uint16_t>(std::clamp<std::int64_t>(
          EnigmaNumber(value), 0, std::numeric_limits<std::uint16_t>::max()));
      break;
    case Property::kUploadFiles:
      record.uploadFiles = Saturated32(EnigmaNumber(value));
      break;
    case Property::kUploadBytes:
      // Bytes are divided before the limit is applied, and the rest is dropped: 1535 bytes count
      // as 1 KB. Limiting first would cap the figure near 2 GB.
      record.uploadKb = Saturated32(EnigmaNumber(value) / kBytesPerKb);
      break;
    case Property::kDownloadFiles:
      record.downloadFiles = Saturated32(EnigmaNumber(value));
      break;
    case Property::kDownloadBytes:
      record.downloadKb = Saturated32(EnigmaNumber(value) / kBytesPerKb);
      break;
    case Property::kAccountStatus:
      user.accountStatus = EnigmaNumber(value);
      break;
  }
}

// Clears what the previous user left, since the same EnigmaUser is filled again and again and a
// user may lack properties. clear() lets the strings be filled again in place.
void StartUser(EnigmaUser& user, sqlite3_stmt* row) {
  user.id = sqlite3_column_int64(row, 0);
  user.userName = Utf8TextToCp437(ColumnText(row, 1));
  user.realName.clear();
  user.location.clear();
  user.birthdate.reset();
  user.lastLogin.reset();
  // An account without an account_status row counts as active; the row, when there is one,
  // replaces this.
  user.accountStatus = enigma_status::kActive;
  UserRecord& record = user.record;
  record.lastCallMonthDigits[0] = record.lastCallMonthDigits[1] = 0;
  record.birthYearDigits[0] = record.birthYearDigits[1] = 0;
  record.messagesPosted = 0;
  record.timesCalled = record.uploadFiles = record.downloadFiles = 0;
  record.uploadKb = record.downloadKb = 0;
  record.sex = 0;
}

void ApplyRow(EnigmaUser& user, sqlite3_stmt* row) {
  const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
  // The left join gives a user without properties one row with a NULL name. There is nothing to
  // apply, but the user has been started and is still counted.
  if (name == nullptr) return;
  const std::string_view propertyName(name, static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
  const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
  // The views point into SQLite's own memory for this row, so they have to be used before the next
  // step. Apply finishes with them before it returns.
  const std::string_view text =
      value == nullptr
          ? std::string_view()
          : std::string_view(value, static_cast<std::size_t>(sqlite3_column_bytes(row, 3)));
  for (const PropertyName& property : kProperties) {
    if (property.name == propertyName) {
      Apply(user, property.property, text);
      return;
    }
  }
}

// The counted name is user_name, already in CP437, and not the real name. StartUser does not clear
// record.name, so a user is incomplete until this has run.
void FinishUser(EnigmaUser& user) { user.record.name = user.userName; }

}  // namespace

// A statement still open keeps the connection until it is finalized.
void EnigmaDatabase::Closer::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

void EnigmaStatement::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

std::optional<EnigmaDatabase> EnigmaDatabase::open(const std::string& path, Clock& clock,
                                                   std::string& error) {
  // SQLite opens what it is given: a FIFO in the file's place would hold the
  // open up, so only a regular file is handed on.
  struct stat status {};
  // error is written on each path that returns nothing and left alone on success.
  if (::stat(path.c_str(), &status) != 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = path + ": not a regular file";
    return std::nullopt;
  }
  EnigmaDatabase database;
  // Set before the connection is made, because failure() builds its messages from the path and may
  // be called from the next lines on.
  database.path_ = std::make_unique<std::string>(path);
  sqlite3* connection = nullptr;
  const int opened = sqlite3_open_v2(PlainFileName(path).c_str(), &connection, kOpenFlags, nullptr);
  // The handle is taken over before the result is looked at: SQLite usually gives one even when
  // the open fails, and it must be closed in that case too. It also carries the error text that
  // failure() reads.
  database.connection_.reset(connection);
  if (opened != SQLITE_OK) {
    error = database.failure();
    return std::nullopt;
  }
  // The wait state lives on the heap because SQLite keeps a bare pointer to it: the address stays
  // the same when the EnigmaDatabase is moved out to its owner. The clock is borrowed and must
  // outlive the connection.
  database.waiting_ = std::make_unique<EnigmaBusyWait>(EnigmaBusyWait{&clock, 0});
  sqlite3_busy_handler(connection, WaitWhileBusy, database.waiting_.get());
  // The schema is read now, so a database that cannot be read says so here
  // and not half-way through a screen.
  EnigmaStatement probe(database, "SELECT count(*) FROM sqlite_master");
  if (!probe.ok() || sqlite3_step(probe.get()) != SQLITE_ROW) {
    error = database.failure();
    return std::nullopt;
  }
  return database;
}

// Reports the connection's most recent error, so it has to be called straight after the call that
// failed, before another call on the same connection replaces it.
std::string EnigmaDatabase::failure() const {
  const std::string& file = *path_;
  sqlite3* connection = connection_.get();
  const int code = connection == nullptr ? SQLITE_CANTOPEN : sqlite3_extended_errcode(connection);
  // The low byte of an extended code is its primary code: 517, one of the busy codes, gives 5,
  // which is SQLITE_BUSY. The tests below thus cover all variants of a code.
  const int primary = code & 0xFF;
  // The long explanation is given when all its conditions hold: the open or write was refused, the
  // header says WAL, there is no -shm file, and this user may not write to the directory.
  if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && InWalMode(file) &&
      !Exists(file + "-shm") && ::access(DirectoryOf(file).c_str(), W_OK) != 0) {
    return file +
           ": the database is in WAL mode, and without its -shm file (there while the host "
           "runs) it can only be read by a user who may create that file in " +
           DirectoryOf(file);
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    return file + ": the host kept the database locked for longer than " +
           std::to_string(kEnigmaBusyMilliseconds) + " ms";
  }
  return file + ": " + (connection == nullptr ? sqlite3_errstr(code) : sqlite3_errmsg(connection));
}

// A statement that cannot be prepared leaves statement_ empty, so callers ask ok() before stepping
// or binding. The reason stays with the connection, for failure().
EnigmaStatement::EnigmaStatement(const EnigmaDatabase& database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (database.handle() != nullptr &&
      sqlite3_prepare_v2(database.handle(), sql, -1, &statement, nullptr) == SQLITE_OK) {
    statement_.reset(statement);
  } else {
    sqlite3_finalize(statement);
  }
}

namespace {

// The next user from a statement of user rows in id order; false at the end
// or on a failure (fold.failed).
bool FoldNextUser(sqlite3_stmt* row, EnigmaRowFold& fold, EnigmaUser& user) {
  // The end and a failure are both final. Stepping a finished statement again could start it from
  // the beginning and count the users twice.
  if (fold.failed || fold.done) return false;
  if (!fold.rowWaiting) {
    const int stepped = sqlite3_step(row);
    if (stepped != SQLITE_ROW) {
      fold.done = true;
      // SQLITE_DONE is the plain end; any other result here means the read broke off.
      fold.failed = stepped != SQLITE_DONE;
      return false;
    }
  }
  StartUser(user, row);
  for (;;) {
    ApplyRow(user, row);
    const int stepped = sqlite3_step(row);
    if (stepped == SQLITE_ROW) {
      if (sqlite3_column_int64(row, 0) == user.id) continue;
      // The statement already stands on the next user's first row. The flag keeps the next call
      // from stepping past it and losing that row.
      fold.rowWaiting = true;
    } else {
      fold.rowWaiting = false;
      fold.done = true;
      // A user whose rows broke off is not given as if whole.
      if (stepped != SQLITE_DONE) {
        fold.failed = true;
        return false;
      }
    }
    break;
  }
  FinishUser(user);
  return true;
}

}  // namespace

EnigmaUsers::EnigmaUsers(const EnigmaDatabase& database) : statement_(database, kAllUsers) {
  // Marks the fold as failed when the statement was not prepared, so next() returns false without
  // stepping a null statement.
  fold_.failed = !statement_.ok();
}

bool EnigmaUsers::next(EnigmaUser& user) { return FoldNextUser(statement_.get(), fold_, user); }

// What the reader threads and the caller share. The id range of the table is cut into numbered
// ranges, readers fill slots with them, and the caller empties the slots in range order, so users
// come out by id as in a single scan. The slots bound the memory: a reader waits until the caller
// has emptied the slot it needs next.
struct ParallelScan {
  // One range of ids as a reading connection filled it.
  struct Slot {
    std::vector<EnigmaUser> users;
    std::size_t count = 0;
    // Says who owns the slot: the reader may write it while this is false, the caller uses it
    // while it is true. The flag changes under the mutex, which also makes the slot's contents
    // visible to the other side.
    bool ready = false;
    bool failed = false;
    std::string failure;
    // The first id the slot had no room for, read on by the caller; 0 when
    // the whole range is in the slot.
    std::int64_t resumeFrom = 0;
    bool resumes = false;
    std::int64_t last = 0;  // the range's last id
  };

  // These five are set before the threads start and do not change afterwards, so they are read
  // without the mutex.
  std::int64_t first = 0;   // the first range's first id
  std::uint64_t width = 1;  // ids in a range
  std::uint64_t ranges = 0;
  std::int64_t lastId = 0;
  std::size_t usersPerSlot = 0;  // room in a slot before the caller reads on
  std::vector<sqlite3*> connections;
  std::vector<Slot> slots;  // range r fills slot r % slots.size()
  std::vector<std::thread> readers;
  // Guards stop and the ready flags. The rest of a slot goes by the ready flag and is filled
  // without holding the lock, so the readers can work at the same time.
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;

  // The caller's place.
  std::uint64_t range = 0;
  std::size_t position = 0;
  bool inSlot = false;
  std::optional<EnigmaStatement> tail;  // the rest of a range too full for its slot
  EnigmaRowFold tailFold;

  std::int64_t rangeFirst(std::uint64_t index) const {
    // Worked out in unsigned numbers, so a negative first id and a very wide table do not overflow
    // on the way.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + index * width);
  }
  std::int64_t rangeLast(std::uint64_t index) const {
    // The last range ends at the highest id and not at its full width, which could lie beyond what
    // an id can hold.
    return index + 1 >= ranges ? lastId : rangeFirst(index + 1) - 1;
  }
  Slot& slotOf(std::uint64_t index) { return slots[index % slots.size()]; }

  void read(std::size_t reader);
  void fill(sqlite3_stmt* statement, std::uint64_t index, Slot& slot);
};

// Reads one range into its slot, up to usersPerSlot users. It ends in one of three ways: the whole
// range is in the slot, the read failed, or the slot is full and resumeFrom names the first user
// left out.
void ParallelScan::fill(sqlite3_stmt* statement, std::uint64_t index, Slot& slot) {
  sqlite3_reset(statement);
  sqlite3_bind_int64(statement, 1, rangeFirst(index));
  sqlite3_bind_int64(statement, 2, rangeLast(index));
  slot.count = 0;
  slot.failed = false;
  slot.resumes = false;
  slot.last = rangeLast(index);
  EnigmaRowFold fold;
  while (slot.count < usersPerSlot) {
    // The vector grows and is not shrunk; count says how many entries are valid. Users from an
    // earlier range are overwritten in place.
    if (slot.users.size() == slot.count) slot.users.emplace_back();
    if (!FoldNextUser(statement, fold, slot.users[slot.count])) break;
    ++slot.count;
  }
  if (fold.failed) {
    slot.failed = true;
    slot.failure = sqlite3_errmsg(sqlite3_db_handle(statement));
  } else if (!fold.done) {
    // Full, with the next user's first row read: the caller reads on from it.
    slot.resumes = true;
    // The fold has stepped onto the next user's first row, so the statement can still give that
    // id. It must be read before the reset below.
    slot.resumeFrom = sqlite3_column_int64(statement, 0);
  }
  sqlite3_reset(statement);
}

void ParallelScan::read(std::size_t reader) {
  sqlite3* connection = connections[reader];
  sqlite3_stmt* prepared = nullptr;
  const int made = sqlite3_prepare_v2(connection, kUserRange, -1, &prepared, nullptr);
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
  // Reader k takes the ranges k, k + n, k + 2n of n connections. There are 2n slots, so each slot
  // has one reader: with 3 connections, range 7 belongs to reader 1 and slot 1, which the same
  // reader filled with range 1.
  for (std::uint64_t index = reader; index < ranges; index += connections.size()) {
    ParallelScan::Slot& slot = slotOf(index);
    {
      std::unique_lock lock(mutex);
      // Waits until the caller has given the slot back from the range before, or until the scan is
      // being torn down.
      changed.wait(lock, [&] { return stop || !slot.ready; });
      if (stop) return;
    }
    if (made != SQLITE_OK) {
      // A statement that could not be prepared is reported as a failed range, so the caller, who
      // waits for this slot, is woken and told.
      slot.count = 0;
      slot.failed = true;
      slot.failure = sqlite3_errmsg(connection);
    } else {
      fill(statement.get(), index, slot);
    }
    {
      const std::lock_guard lock(mutex);
      slot.ready = true;
    }
    changed.notify_all();
    // After a failure the reader gives up its later ranges. The caller will not wait for them: it
    // meets the failed range first and stops there.
    if (slot.failed) return;
  }
}

std::size_t EnigmaScanReaders() {
  const unsigned processors = std::thread::hardware_concurrency();
  // One processor is left for the caller, and there are at most 4 readers: 8 processors give 4, 3
  // give 2. A count of 1, or the 0 of an unknown number, gives 1.
  return std::clamp<std::size_t>(processors > 1 ? processors - 1 : 1, 1, 4);
}

ParallelEnigmaUsers::ParallelEnigmaUsers(const EnigmaDatabase& database, std::size_t readers,
                                         std::size_t usersPerRange)
    : database_(database) {
  EnigmaStatement bounds(database, "SELECT min(id), max(id), count(*) FROM user");
  if (!bounds.ok() || sqlite3_step(bounds.get()) != SQLITE_ROW) {
    failed_ = true;
    failure_ = database.failure();
    return;
  }
  const std::int64_t first = sqlite3_column_int64(bounds.get(), 0);
  const std::int64_t last = sqlite3_column_int64(bounds.get(), 1);
  const auto count = static_cast<std::uint64_t>(sqlite3_column_int64(bounds.get(), 2));
  // At least one user to a range, or the divisions below would divide by zero.
  usersPerRange = std::max<std::size_t>(usersPerRange, 1);
  // Small user bases are read on the caller's own connection, without threads. This also covers an
  // empty table, whose lowest and highest ids are NULL.
  if (readers == 0 || count < 2 * usersPerRange) {
    single_.emplace(database);
    return;
  }
  auto scan = std::make_unique<ParallelScan>();
  scan->first = first;
  scan->lastId = last;
  // Subtracted as unsigned numbers, so the distance is right even from a negative to a large
  // positive id.
  const std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
  const std::uint64_t wanted = std::max<std::uint64_t>(count / usersPerRange, 1);
  // Ids 1 to 1000, 1000 users and 100 to a range give a span of 999, 10 ranges wanted, a width of
  // 99 + 1 = 100 and 999 / 100 + 1 = 10 ranges. At least 2 are wanted by now, so adding 1 to the
  // width cannot wrap.
  scan->width = span / wanted + 1;
  scan->ranges = span / scan->width + 1;
  // Deleted ids make ranges uneven, so a slot has room for twice the average. A denser range is
  // not cut short: the caller reads its remainder.
  scan->usersPerSlot = 2 * usersPerRange;
  for (std::size_t reader = 0; reader < readers; ++reader) {
    sqlite3* connection = nullptr;
    // Fewer connections than asked for are enough, and with none the single scan takes over. A
    // failed open may still give a handle, which has to be closed.
    if (sqlite3_open_v2(PlainFileName(database.path()).c_str(), &connection, kOpenFlags, nullptr) !=
        SQLITE_OK) {
      sqlite3_close_v2(connection);
      break;
    }
    // These connections use SQLite's own timeout and not the door's clock, so no reader thread
    // touches the clock the caller uses.
    sqlite3_busy_timeout(connection, static_cast<int>(kEnigmaBusyMilliseconds));
    scan->connections.push_back(connection);
  }
  if (scan->connections.empty()) {
    single_.emplace(database);
    return;
  }
  // Sized before the threads start and not afterwards, because readers keep references into the
  // vector.
  scan->slots.resize(2 * scan->connections.size());
  // The readers take no signal: a hang-up is the door's to notice.
  sigset_t all, before;
  sigfillset(&all);
  // A new thread inherits the mask of the thread that makes it, so signals are blocked while the
  // readers are made and the caller's old mask is put back right after.
  pthread_sigmask(SIG_BLOCK, &all, &before);
  for (std::size_t reader = 0; reader < scan->connections.size(); ++reader)
    scan->readers.emplace_back(&ParallelScan::read, scan.get(), reader);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  scan_ = std::move(scan);
}

ParallelEnigmaUsers::~ParallelEnigmaUsers() {
  if (!scan_) return;
  {
    const std::lock_guard lock(scan_->mutex);
    // Set under the mutex so that a reader between its test and its wait cannot miss it.
    scan_->stop = true;
  }
  scan_->changed.notify_all();
  // Breaks off a query in progress, so that the join below need not wait for a whole range. The
  // connections are closed after the join, when no thread uses them any more.
  for (sqlite3* connection : scan_->connections) sqlite3_interrupt(connection);
  for (std::thread& reader : scan_->readers) reader.join();
  scan_->tail.reset();
  for (sqlite3* connection : scan_->connections) sqlite3_close_v2(connection);
}

std::size_t ParallelEnigmaUsers::readers() const { return scan_ ? scan_->connections.size() : 0; }

// Gives the users in id order from whichever source holds the current place: the single scan, the
// rest of an overfull range, or a slot. Once it has failed it keeps returning false.
bool ParallelEnigmaUsers::next(EnigmaUser& user) {
  if (failed_) return false;
  if (single_) {
    if (single_->next(user)) return true;
    if (single_->failed()) {
      failed_ = true;
      failure_ = database_.failure();
    }
    return false;
  }
  ParallelScan& scan = *scan_;
  for (;;) {
    // The tail comes first because it continues the current range. When it ends, the slot is still
    // held with resumes cleared, so the code below goes on to release it.
    if (scan.tail) {
      if (FoldNextUser(scan.tail->get(), scan.tailFold, user)) return true;
      if (scan.tailFold.failed) {
        failed_ = true;
        failure_ = database_.failure();
        return false;
      }
      scan.tail.reset();
    }
    if (scan.inSlot) {
      ParallelScan::Slot& slot = scan.slotOf(scan.range);
      if (scan.position < slot.count) {
        // Copied and not moved, so the slot's user keeps its storage for the range that will
        // overwrite it.
        user = slot.users[scan.position++];
        return true;
      }
      // Looked at after the slot's users have been given, so the users read before the failure
      // still reach the caller.
      if (slot.failed) {
        failed_ = true;
        failure_ = database_.path() + ": " + slot.failure;
        return false;
      }
      if (slot.resumes && !scan.tail) {
        const std::int64_t from = slot.resumeFrom, to = slot.last;
        slot.resumes = false;
        // The rest is read on the caller's own connection, from the first user left out to the end
        // of the range, while the readers go on with later ranges.
        scan.tail.emplace(database_, kUserRange);
        scan.tailFold = {};
        // A statement that was not prepared is marked as failed, and the next turn of the loop
        // reports it through the same path as a failed read.
        scan.tailFold.failed = !scan.tail->ok();
        if (scan.tail->ok()) {
          sqlite3_bind_int64(scan.tail->get(), 1, from);
          sqlite3_bind_int64(scan.tail->get(), 2, to);
        }
        continue;
      }
      {
        const std::lock_guard lock(scan.mutex);
        // Hands the slot back to its reader; the caller must not touch its contents after this.
        slot.ready = false;
      }
      scan.changed.notify_all();
      scan.inSlot = false;
      ++scan.range;
    }
    if (scan.range >= scan.ranges) return false;
    ParallelScan::Slot& slot = scan.slotOf(scan.range);
    std::unique_lock lock(scan.mutex);
    // The wait ends for a failed range too, because a reader sets ready whatever the outcome.
    scan.changed.wait(lock, [&] { return slot.ready; });
    scan.inSlot = true;
    scan.position = 0;
  }
}

// Nothing is returned both for an id without a user and for a read that failed; a user whose rows
// broke off is not returned in part.
std::optional<EnigmaUser> FindEnigmaUser(const EnigmaDatabase& database, std::int64_t id) {
  EnigmaStatement statement(database, kOneUser);
  if (!statement.ok()) return std::nullopt;
  sqlite3_stmt* row = statement.get();
  sqlite3_bind_int64(row, 1, id);
  int stepped = sqlite3_step(row);
  if (stepped != SQLITE_ROW) return std::nullopt;
  EnigmaUser user;
  StartUser(user, row);
  for (; stepped == SQLITE_ROW; stepped = sqlite3_step(row)) ApplyRow(user, row);
  if (stepped != SQLITE_DONE) return std::nullopt;
  FinishUser(user);
  return user;
}

std::optional<std::int64_t> FindEnigmaUserId(const EnigmaDatabase& database,
                                             std::string_view name) {
  EnigmaStatement statement(database,
                            "SELECT id FROM user WHERE user_name = ?1 COLLATE NOCASE "
                            "UNION ALL SELECT user_id FROM user_property "
                            "WHERE prop_name = 'real_name' AND prop_value = ?1 COLLATE NOCASE "
                            "LIMIT 1");
  if (!statement.ok()) return std::nullopt;
  // The length is passed because a string_view need not end in a zero byte. SQLITE_TRANSIENT makes
  // SQLite keep its own copy. NOCASE in the query ignores case for the letters A to Z alone, so
  // accented letters must match exactly.
  sqlite3_bind_text(statement.get(), 1, name.data(), static_cast<int>(name.size()),
                    SQLITE_TRANSIENT);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(statement.get(), 0);
}

bool IsEnigmaSysop(const EnigmaDatabase& database, std::int64_t id) {
  // The account with this id is a sysop whatever its groups. Others need a row in the group table,
  // and a query that fails counts as no.
  if (id == kEnigmaSysopId) return true;
  EnigmaStatement statement(
      database, "SELECT 1 FROM user_group_member WHERE user_id = ?1 AND group_name = 'sysops'");
  if (!statement.ok()) return false;
  sqlite3_bind_int64(statement.get(), 1, id);
  return sqlite3_step(statement.get()) == SQLITE_ROW;
}

namespace {

// A bounded reader of one JSON value, for the login history: enough to find
// a top-level member and skip everything else, never deeper than kMaxDepth.
class JsonScan {
 public:
  explicit JsonScan(std::string_view text) : text_(text) {}

  // Gives the userId of the outermost object: {"a":{"userId":7},"userId":42} gives 42, since the
  // inner object is skipped as a value. If the key comes twice the last one counts, and text that
  // breaks off or goes on after the closing brace gives nothing.
  std::optional<std::int64_t> topLevelUserId() {
    skipSpace();
    if (!take('{')) return std::nullopt;
    std::optional<std::int64_t> found;
    skipSpace();
    if (take('}')) return atEnd() ? found : std::nullopt;
    for (;;) {
      skipSpace();
      std::string key;
      if (!string(&key)) return std::nullopt;
      skipSpace();
      if (!take(':')) return std::nullopt;
      skipSpace();
      if (key == "userId") {
        const std::size_t start = at_;
        std::string digits;
        // The id may be written as a number or as a string of digits. An unquoted value is first
        // skipped, and then the text passed over is taken.
        if (peek() == '"') {
          if (!string(&digits)) return std::nullopt;
        } else {
          if (!value(1)) return std::nullopt;
          digits = std::string(text_.substr(start, at_ - start));
        }
        found = WholeNumber(digits);
      } else if (!value(1)) {
        return std::nullopt;
      }
      skipSpace();
      if (take(',')) continue;
      if (!take('}')) return std::nullopt;
      return atEnd() ? found : std::nullopt;
    }
  }

  // A whole non-negative number of digits only, as ids are.
  static std::optional<std::int64_t> WholeNumber(std::string_view digits) {
    // Eighteen digits always fit in 64 bits, so the sum below cannot overflow and needs no test of
    // its own.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t number = 0;
    for (const char ch : digits) {
      if (ch < '0' || ch > '9') return std::nullopt;
      number = number * 10 + (ch - '0');
    }
    return number;
  }

 private:
  static constexpr int kMaxDepth = 32;

  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool take(char ch) {
    // peek() gives a zero byte at the end of the text, so the position is tested as well.
    if (peek() != ch || at_ >= text_.size()) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    skipSpace();
    return at_ == text_.size();
  }
  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  // A string; its text kept (escapes left as written) when out is given.
  bool string(std::string* out) {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const char ch = text_[at_++];
      if (ch == '"') return true;
      if (static_cast<unsigned char>(ch) < 0x20) return false;
      if (ch == '\\') {
        // The character after a backslash is taken together with it, so an escaped quote does not
        // end the string. A backslash as the last character means the text broke off.
        if (at_ >= text_.size()) return false;
        if (out != nullptr) *out += ch;
        const char escaped = text_[at_++];
        if (out != nullptr) *out += escaped;
        continue;
      }
      if (out != nullptr) *out += ch;
    }
    return false;
  }
  bool value(int depth) {
    // value and container call each other, one level deeper each time; the limit keeps deeply
    // nested text from using up the stack.
    if (depth > kMaxDepth) return false;
    const char ch = peek();
    if (ch == '"') return string(nullptr);
    if (ch == '{' || ch == '[') return container(depth);
    const std::size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("+-.0123456789eEtruefalsn").find(text_[at_]) != std::string_view::npos)
      ++at_;
    // Numbers, true, false and null are passed over as a run of the characters they are spelled
    // with, since only their end is of interest. An empty run is no value.
    return at_ > start;
  }
  bool container(int depth) {
    const char close = peek() == '{' ? '}' : ']';
    ++at_;
    skipSpace();
    if (take(close)) return true;
    for (;;) {
      skipSpace();
      if (close == '}') {
        if (!string(nullptr)) return false;
        skipSpace();
        if (!take(':')) return false;
        skipSpace();
      }
      if (!value(depth + 1)) return false;
      skipSpace();
      if (take(',')) continue;
      return take(close);
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The history entry may be a bare id or a JSON object with the id in it: " 42 " and {"userId":42}
// both give 42. Anything else gives nothing.
std::optional<std::int64_t> LoginHistoryUserId(std::string_view value) {
  std::size_t start = 0, end = value.size();
  while (start < end && (value[start] == ' ' || value[start] == '\t')) ++start;
  while (end > start && (value[end - 1] == ' ' || value[end - 1] == '\t')) --end;
  const std::string_view trimmed = value.substr(start, end - start);
  if (!trimmed.empty() && trimmed[0] == '{') return JsonScan(trimmed).topLevelUserId();
  return JsonScan::WholeNumber(trimmed);
}

std::optional<std::vector<EnigmaCall>> ReadEnigmaCallersToday(const EnigmaDatabase& system,
                                                              const EnigmaDatabase& users,
                                                              const LocalDateTime& today) {
  // Newest first, so the reading stops at the first login of an earlier day
  // and a history kept for years costs no more than today's part of it.
  EnigmaStatement history(system,
                          "SELECT timestamp, log_value FROM system_event_log "
                          "WHERE log_name = 'user_login_history' ORDER BY id DESC");
  if (!history.ok()) return std::nullopt;
  std::vector<EnigmaCall> calls;
  // A user's count now is the count at their last call of today; each call
  // before it is one less.
  std::unordered_map<std::int64_t, std::int32_t> laterCalls;
  int stepped = SQLITE_ROW;
  // The size is tested before the step, so a full list reads no further row and holds the newest
  // logins of the day.
  while (calls.size() < kEnigmaMostCalls && (stepped = sqlite3_step(history.get())) == SQLITE_ROW) {
    const std::optional<LocalDateTime> when = EnigmaTimestamp(ColumnText(history.get(), 0));
    if (!when) continue;
    const auto day = std::tie(when->year, when->month, when->day);
    const auto thisDay = std::tie(today.year, today.month, today.day);
    // An earlier day ends the reading, while a later one is merely skipped: a login stamped ahead
    // of today's date must not hide today's.
    if (day < thisDay) break;
    if (day != thisDay) continue;
    const std::optional<std::int64_t> id = LoginHistoryUserId(ColumnText(history.get(), 1));
    if (!id) continue;
    EnigmaCall call{.when = *when,
                    .userId = *id,
                    .name = {},
                    .handle = {},
                    .location = {},
                    .timesCalled = std::nullopt};
    if (const std::optional<EnigmaUser> user = FindEnigmaUser(users, *id)) {
      call.name = user->realName.empty() ? user->userName : user->realName;
      call.handle = user->userName;
      call.location = user->location;
      std::int32_t& later = laterCalls[*id];
      // With 10 calls counted and three logins today, the newest shows 10, the one before 9 and
      // the oldest 8. A count no greater than the later calls cannot be right, so it is left as
      // not known. A call whose user is not found stays in the list without names.
      if (user->record.timesCalled > later) call.timesCalled = user->record.timesCalled - later;
      ++later;
    }
    calls.push_back(std::move(call));
  }
  // SQLITE_ROW is left by a stop at an earlier day or at the full list, SQLITE_DONE by the end of
  // the history; any other result is a failed read.
  if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) return std::nullopt;
  // Collected newest first, handed out oldest first.
  std::reverse(calls.begin(), calls.end());
  return calls;
}

std::optional<std::int64_t> EnigmaMessageTotal(const EnigmaDatabase& messages) {
  EnigmaStatement count(messages, "SELECT count(*) FROM message");
  if (!count.ok() || sqlite3_step(count.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(count.get(), 0);
}

// Reads the number at the start of the text and ignores what follows: "12 files" gives 12, and
// text without leading digits gives 0, so no caller has to handle a failure.
std::int64_t EnigmaNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  std::int64_t number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    // The test comes before the multiplication, so nothing overflows. A number too large stays at
    // the top value through all its further digits, and the negation of that value still fits.
    number = number > (kTop - digit) / 10 ? kTop : number * 10 + digit;
  }
  return negative ? -number : number;
}

std::optional<LocalDateTime> EnigmaTimestamp(std::string_view text) {
  const auto digits = [&](std::size_t from, std::size_t count, int& value) {
    if (text.size() < from + count) return false;
    value = 0;
    for (std::size_t index = from; index < from + count; ++index) {
      if (text[index] < '0' || text[index] > '9') return false;
      value = value * 10 + (text[index] - '0');
    }
    return true;
  };
  LocalDateTime when{};
  if (text.size() < 10) return std::nullopt;
  // The date must have the form 2024-03-09, with month and day in range; anything else gives no
  // timestamp.
  if (!digits(0, 4, when.year) || text[4] != '-' || !digits(5, 2, when.month) || text[7] != '-' ||
      !digits(8, 2, when.day) || when.month < 1 || when.month > 12 || when.day < 1 || when.day > 31)
    return std::nullopt;
  when.hour = when.minute = when.second = 0;
  // The time is optional: a date alone, or one followed by something else, means midnight.
  // "2024-03-09T18:45:30.000-05:00" gives 18:45:30; the fraction and the offset are not read, so
  // the time is taken as written.
  if (text.size() >= 16 && (text[10] == 'T' || text[10] == ' ')) {
    if (!digits(11, 2, when.hour) || text[13] != ':' || !digits(14, 2, when.minute))
      return std::nullopt;
    if (text.size() >= 19 && text[16] == ':' && !digits(17, 2, when.second)) return std::nullopt;
  }
  return when;
}

}  // namespace vorn
