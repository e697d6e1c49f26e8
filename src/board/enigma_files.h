// ENiGMA-1/2's SQLite databases under the install's db/: the users and their
// properties (user.sqlite3), the login history (system.sqlite3) and the
// messages (message.sqlite3). Each is opened read-only; a database the host
// is writing to is waited for briefly. Every value the host stores is text,
// numbers included, and names are UTF-8: they reach the door as CP437.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/user_record.h"
#include "platform/clock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vorn {

constexpr const char* kEnigmaUserDatabase = "db/user.sqlite3";
constexpr const char* kEnigmaSystemDatabase = "db/system.sqlite3";
constexpr const char* kEnigmaMessageDatabase = "db/message.sqlite3";

// account_status: the host counts neither disabled nor inactive accounts as
// members; a locked one is still a member, only kept from logging in.
namespace enigma_status {
constexpr std::int64_t kDisabled = 0, kInactive = 1, kActive = 2, kLocked = 3;
}

// The user the host's administrator account is; members of the sysops group
// are sysops as well.
constexpr std::int64_t kEnigmaSysopId = 1;

// How long a database another process holds locked is waited for before
// the reading gives up.
constexpr std::int64_t kEnigmaBusyMilliseconds = 300;

// Where a database's busy handler finds the clock, and when it began to wait.
struct EnigmaBusyWait {
  Clock* clock = nullptr;
  std::int64_t since = 0;
};

// One database, open for reading only. Moves, closes on destruction.
class EnigmaDatabase {
 public:
  // Opens the file read-only, never creating it; a lock held by the host is
  // waited for on the clock, which must outlive the database. Nothing, with
  // the reason in error, when it cannot be opened.
  static std::optional<EnigmaDatabase> open(const std::string& path, Clock& clock,
                                            std::string& error);

  EnigmaDatabase(EnigmaDatabase&&) noexcept = default;
  EnigmaDatabase& operator=(EnigmaDatabase&&) noexcept = default;

  sqlite3* handle() const { return connection_.get(); }
  const std::string& path() const { return *path_; }
  // Why the last statement failed, naming the file: SQLite's words, or what
  // keeps a database in WAL mode from being read without writing.
  std::string failure() const;

 private:
  struct Closer {
    void operator()(sqlite3* connection) const;
  };
  EnigmaDatabase() = default;

  std::unique_ptr<std::string> path_;
  std::unique_ptr<EnigmaBusyWait> waiting_;  // outlives the connection, which may call on it
  std::unique_ptr<sqlite3, Closer> connection_;
};

// A prepared statement. Moves, finalized on destruction.
class EnigmaStatement {
 public:
  EnigmaStatement(const EnigmaDatabase& database, const char* sql);
  bool ok() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_.get(); }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

// A user with the properties the statistics count, folded from the rows of
// user_property.
struct EnigmaUser {
  std::int64_t id = 0;
  std::string userName;  // CP437
  std::string realName;  // CP437
  std::string location;  // CP437
  std::optional<LocalDateTime> birthdate;
  std::optional<LocalDateTime> lastLogin;
  std::int64_t accountStatus = enigma_status::kActive;  // as when the property is missing
  UserRecord record;  // named by the user name, the name the host knows its users by
  // Whether the host counts the account among its members.
  bool counted() const {
    return accountStatus != enigma_status::kDisabled && accountStatus != enigma_status::kInactive;
  }
};

// Where folding a statement's rows into users stands.
struct EnigmaRowFold {
  bool rowWaiting = false;  // the statement stands on the next user's first row
  bool done = false;
  bool failed = false;
};

// Every user in the order of their ids, one at a time: one query, whose
// rows of a user are folded into one record before the next is read.
class EnigmaUsers {
 public:
  explicit EnigmaUsers(const EnigmaDatabase& database);
  // The next user; false at the end or on a failure (failed() says which).
  bool next(EnigmaUser& user);
  bool failed() const { return fold_.failed; }

 private:
  EnigmaStatement statement_;
  EnigmaRowFold fold_;
};

// The same users in the same order, read ahead by several connections at
// once, each taking ranges of ids in turn: the database's work per user is
// what a scan of many users waits for. A range holds about usersPerRange
// users, and each connection fills at most two of them ahead, so memory
// stays the same whatever the number of users; a range whose ids lie closer
// than the rest is read on by the caller past what fits. A small user base
// is read as EnigmaUsers reads it.
struct ParallelScan;
class ParallelEnigmaUsers {
 public:
  static constexpr std::size_t kUsersPerRange = 1024;
  ParallelEnigmaUsers(const EnigmaDatabase& database, std::size_t readers,
                      std::size_t usersPerRange = kUsersPerRange);
  ~ParallelEnigmaUsers();
  ParallelEnigmaUsers(const ParallelEnigmaUsers&) = delete;
  ParallelEnigmaUsers& operator=(const ParallelEnigmaUsers&) = delete;

  bool next(EnigmaUser& user);
  bool failed() const { return failed_; }
  // Why a reading connection failed; the database's own failure() else.
  const std::string& failure() const { return failure_; }
  // How many connections read ahead: 0 when the users are read in one.
  std::size_t readers() const;

 private:
  const EnigmaDatabase& database_;
  std::unique_ptr<ParallelScan> scan_;
  std::optional<EnigmaUsers> single_;
  bool failed_ = false;
  std::string failure_;
};

// The connections a scan reads with on this machine: a few, leaving the
// door's own work a processor.
std::size_t EnigmaScanReaders();

// The user of that id; nothing when there is none or the reading failed.
std::optional<EnigmaUser> FindEnigmaUser(const EnigmaDatabase& database, std::int64_t id);
// The id of the user of that user name or real name (either in any letter
// case), as the host stores it; nothing when there is none.
std::optional<std::int64_t> FindEnigmaUserId(const EnigmaDatabase& database, std::string_view name);
// Whether the user is the administrator or in the sysops group.
bool IsEnigmaSysop(const EnigmaDatabase& database, std::int64_t id);

// The user id of a login-history value: a JSON object's top-level "userId"
// (a number, or a string of digits) or, as older hosts wrote it, the bare
// number. Nothing for any other value.
std::optional<std::int64_t> LoginHistoryUserId(std::string_view value);

// One log-in of today, with the user as the user base holds them now (an
// account since removed shows its id's login without a name).
struct EnigmaCall {
  LocalDateTime when;
  std::int64_t userId = 0;
  std::string name;    // CP437; the real name, else the user name
  std::string handle;  // CP437; the user name
  std::string location;
  std::optional<std::int32_t> timesCalled;  // the user's calls up to this one
};

// Today's log-ins from the system database's login history, oldest first,
// each looked up in the user base; the newest kEnigmaMostCalls of them at
// most. Nothing when the history cannot be read.
constexpr std::size_t kEnigmaMostCalls = 20000;
std::optional<std::vector<EnigmaCall>> ReadEnigmaCallersToday(const EnigmaDatabase& system,
                                                              const EnigmaDatabase& users,
                                                              const LocalDateTime& today);

// The number of messages in the message database; nothing when it cannot be
// read.
std::optional<std::int64_t> EnigmaMessageTotal(const EnigmaDatabase& messages);

// A stored number as the host writes it ("12", "12.0", "-3"): its whole
// part, saturated to 64 bits; 0 for text that is no number.
std::int64_t EnigmaNumber(std::string_view text);

// The local date and time at the front of an ISO timestamp
// ("2027-01-02T10:15:00.000+01:00"); nothing when it is not one.
std::optional<LocalDateTime> EnigmaTimestamp(std::string_view text);

}  // namespace vorn
