// The definitions of what enigma_board.h declares.
#include "board/enigma_board.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/enigma_files.h"
#include "platform/cp437.h"

namespace vorn {

namespace {

std::string PathOf(const BoardPlace& place, const char* file) {
  // The directory and the file name are joined with nothing between them, so the separator has to
  // come from one of the two.
  return place.files.resolve(place.choice.directory + file);
}

// A database with the clock its waits are timed on.
struct OpenedDatabase {
  // The clock stands before the database so that it is destroyed after it: the connection's busy
  // handler keeps a pointer to this clock.
  std::unique_ptr<Clock> clock = MakeSystemClock();
  std::optional<EnigmaDatabase> database;
  std::string path;
  std::string error;
  bool missing = false;
};

// Returns an object in every case, with path filled in. An empty database means the open failed:
// error then says why, and missing tells an absent file from one that cannot be read.
std::unique_ptr<OpenedDatabase> OpenDatabase(const BoardPlace& place, const char* file) {
  auto opened = std::make_unique<OpenedDatabase>();
  opened->path = PathOf(place, file);
  struct stat status {};
  // A path that runs through something that is not a directory counts as missing too. Other stat
  // errors, such as a refused permission, do not, and are left for the open to report.
  opened->missing =
      ::stat(opened->path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
  opened->database = EnigmaDatabase::open(opened->path, *opened->clock, opened->error);
  return opened;
}

class EnigmaUserSource final : public UserSource {
 public:
  explicit EnigmaUserSource(std::unique_ptr<OpenedDatabase> opened) : opened_(std::move(opened)) {
    // When the database did not open, users_ stays empty and the first next() reports the error
    // kept in opened_.
    if (opened_->database) users_.emplace(*opened_->database, EnigmaScanReaders());
  }

  SourceRead next(UserRecord& user) override {
    if (!users_) return fail(opened_->error);
    // Disabled and inactive users are skipped inside the loop, so the caller sees counted users
    // alone. The scan returns false both at its end and on a failure, which is why failed() is
    // asked afterwards.
    while (users_->next(read_)) {
      if (!read_.counted()) continue;
      Copy(read_.record, user);
      return SourceRead::kRecord;
    }
    if (users_->failed()) return fail(users_->failure());
    return SourceRead::kEnd;
  }

 private:
  // Into the caller's record, whose name keeps its storage.
  static void Copy(const UserRecord& from, UserRecord& to) {
    to.name.assign(from.name);
    std::copy(std::begin(from.lastCallMonthDigits), std::end(from.lastCallMonthDigits),
              std::begin(to.lastCallMonthDigits));
    to.messagesPosted = from.messagesPosted;
    to.timesCalled = from.timesCalled;
    to.uploadFiles = from.uploadFiles;
    to.downloadFiles = from.downloadFiles;
    to.uploadKb = from.uploadKb;
    to.downloadKb = from.downloadKb;
    std::copy(std::begin(from.birthYearDigits), std::end(from.birthYearDigits),
              std::begin(to.birthYearDigits));
    to.sex = from.sex;
  }
  SourceRead fail(const std::string& why) {
    fault_ = FileFault{opened_->path, 0, why};
    return SourceRead::kFault;
  }

  std::unique_ptr<OpenedDatabase> opened_;
  // Declared after opened_ so that it is destroyed first: its reader threads are joined while the
  // database it was built from still exists.
  std::optional<ParallelEnigmaUsers> users_;
  EnigmaUser read_;
};

// The sharing rule is left unnamed because it has no use here; SQLite does its own locking, and a
// busy host is waited for.
OpenedUsers OpenEnigmaUsers(const BoardPlace& place, Sharing) {
  OpenedUsers opened;
  std::unique_ptr<OpenedDatabase> database = OpenDatabase(place, kEnigmaUserDatabase);
  opened.fileName = database->path;
  // A missing user base is the door's missing user base; a database that
  // will not open says why at the first user, in the door's log.
  if (database->missing) {
    opened.error = dos_error::kFileNotFound;
    return opened;
  }
  // From here the source owns the database and its clock. A database that is present but failed to
  // open still gives a source, so ok() is true and the fault comes from next().
  opened.source = std::make_unique<EnigmaUserSource>(std::move(database));
  return opened;
}

// The remainder keeps a value to one digit, so TwoDigits gives "07" for 7 and DateText gives
// "03-09-87" for 9 March 1987.
char Digit(int value) { return static_cast<char>('0' + value % 10); }
std::string TwoDigits(int value) { return {Digit(value / 10), Digit(value)}; }
std::string DateText(const LocalDateTime& when) {
  return TwoDigits(when.month) + "-" + TwoDigits(when.day) + "-" + TwoDigits(when.year % 100);
}

// Needs two databases: the history names callers by user id, and the user base turns the ids into
// names. A missing system database is an empty day without a fault, whatever the state of the user
// base.
HostCallers ReadEnigmaCallers(const BoardPlace& place) {
  HostCallers callers;
  const std::unique_ptr<OpenedDatabase> system = OpenDatabase(place, kEnigmaSystemDatabase);
  const std::unique_ptr<OpenedDatabase> users = OpenDatabase(place, kEnigmaUserDatabase);
  if (!system->database || !users->database) {
    // No history yet: nobody called.
    if (!system->missing) {
      // Names the database that failed. If neither opened, the system database is the one
      // reported.
      const OpenedDatabase& failed = system->database ? *users : *system;
      callers.fault = HostFault{failed.path, failed.error};
    }
    return callers;
  }
  // The date alone is filled in, since the history is compared by year, month and day.
  const LocalDateTime today{
      .year = place.today.year, .month = place.today.month, .day = place.today.day};
  const auto calls = ReadEnigmaCallersToday(*system->database, *users->database, today);
  if (!calls) {
    callers.fault = HostFault{system->path, system->database->failure()};
    return callers;
  }
  for (const EnigmaCall& call : *calls) {
    LastCall shown;
    shown.name = call.name;
    shown.handle = call.handle;
    shown.city = call.location;
    shown.logOnTime = TwoDigits(call.when.hour) + ":" + TwoDigits(call.when.minute);
    // The history keeps when a caller came, not the line, the speed or when
    // they left.
    shown.logOffKnown = false;
    shown.speedKnown = false;
    shown.lineKnown = false;
    // A count that could not be worked out is marked as not known; the 0 stored beside it is a
    // filler and not a figure.
    shown.timesCalledKnown = call.timesCalled.has_value();
    shown.timesCalled = call.timesCalled.value_or(0);
    callers.calls.push_back(std::move(shown));
  }
  return callers;
}

// totalCalls is left without a value on every path, while a failed message total adds a fault that
// names the database.
HostFigures ReadEnigmaFigures(const BoardPlace& place) {
  HostFigures figures;
  const std::unique_ptr<OpenedDatabase> messages = OpenDatabase(place, kEnigmaMessageDatabase);
  if (!messages->database) {
    figures.faults.push_back(HostFault{messages->path, messages->error});
    return figures;
  }
  figures.totalMessages = EnigmaMessageTotal(*messages->database);
  if (!figures.totalMessages)
    figures.faults.push_back(HostFault{messages->path, messages->database->failure()});
  return figures;
}

bool SameName(std::string_view a, std::string_view b) {
  // An empty first name matches nothing. Without this test an account with no real name would
  // match a drop file that gives no name.
  return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The level the door shows for an account: the host keeps none, only
// whether the user is a sysop.
constexpr std::uint16_t kSysopSecurity = 255;

// Tries the record number first, then the name. The number is believed when the user it finds also
// carries the given name; otherwise that user is dropped, so a stale number cannot hand the caller
// someone else's figures.
std::optional<HostCaller> FindEnigmaCaller(const BoardPlace& place, std::int64_t recordNumber,
                                           std::string_view name) {
  const std::unique_ptr<OpenedDatabase> opened = OpenDatabase(place, kEnigmaUserDatabase);
  if (!opened->database) return std::nullopt;
  const EnigmaDatabase& database = *opened->database;
  // The drop file's name may be as the host stores it or already in CP437.
  const std::string cp437 = Utf8TextToCp437(name);
  const auto named = [&](const EnigmaUser& user) {
    return SameName(user.userName, name) || SameName(user.realName, name) ||
           SameName(user.userName, cp437) || SameName(user.realName, cp437);
  };
  std::optional<EnigmaUser> user;
  if (recordNumber > 0) user = FindEnigmaUser(database, recordNumber);
  if (!user || !named(*user)) {
    std::optional<std::int64_t> id = FindEnigmaUserId(database, name);
    // The database holds UTF-8, so a name that came in CP437 is converted and tried again once the
    // name as given finds nobody.
    if (!id) id = FindEnigmaUserId(database, Cp437TextToUtf8(name));
    user = id ? FindEnigmaUser(database, *id) : std::nullopt;
  }
  // A disabled or inactive account is treated as not found, in line with the scan, which does not
  // count it either.
  if (!user || !user->counted()) return std::nullopt;
  HostCaller caller;
  caller.user = user->record;
  caller.handle = user->userName;
  caller.city = user->location;
  caller.security = IsEnigmaSysop(database, user->id) ? kSysopSecurity : 0;
  if (user->birthdate) caller.birthDate = DateText(*user->birthdate);
  if (user->lastLogin) caller.lastCallDate = DateText(*user->lastLogin);
  return caller;
}

std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  // Exactly one takes the singular: "1 user", but "0 users" and "2 users".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Starts a line with the state of the open alone. A database that opened stays kFound, and
// CheckEnigma may still change that when a query on it fails.
HostFileCheck LineOf(const OpenedDatabase& opened, std::string what) {
  HostFileCheck line;
  line.what = std::move(what);
  line.path = opened.path;
  if (!opened.database) {
    line.state = opened.missing ? HostFileState::kMissing : HostFileState::kUnreadable;
    if (!opened.missing) line.details = opened.error;
  }
  return line;
}

std::vector<HostFileCheck> CheckEnigma(const BoardPlace& place) {
  std::vector<HostFileCheck> lines;

  const std::unique_ptr<OpenedDatabase> users = OpenDatabase(place, kEnigmaUserDatabase);
  HostFileCheck usersLine = LineOf(*users, "user.sqlite3");
  if (!users->database) {
    usersLine.stop = users->missing
                         ? "the door says \"Aaaargh, i could not find the UsersBase!\" and ends"
                         : "the door ends with a read error in its scan";
  } else {
    // Read as the door's scan reads them.
    ParallelEnigmaUsers scan(*users->database, EnigmaScanReaders());
    EnigmaUser user;
    // The whole user base is read here, through the same parallel scan as the door's, so a fault
    // half-way through shows now. The two counters split the users by counted().
    std::int64_t counted = 0, left = 0;
    while (scan.next(user)) ++(user.counted() ? counted : left);
    if (scan.failed()) {
      usersLine.state = HostFileState::kUnreadable;
      usersLine.details = scan.failure();
      usersLine.stop = "the door ends with a read error in its scan";
    } else {
      usersLine.details = Count(counted, "user", "users") + " counted, " + std::to_string(left) +
                          " disabled or inactive left out";
    }
  }
  lines.push_back(std::move(usersLine));

  const std::unique_ptr<OpenedDatabase> system = OpenDatabase(place, kEnigmaSystemDatabase);
  HostFileCheck systemLine = LineOf(*system, "system.sqlite3");
  if (system->missing) {
    systemLine.details = "no callers today yet";
  } else if (system->database) {
    // This opens both databases again through the door's own reader, so a user base that cannot be
    // read is reported on this line as well.
    const HostCallers callers = ReadEnigmaCallers(place);
    if (callers.fault) {
      systemLine.state = HostFileState::kUnreadable;
      systemLine.details = callers.fault->fault;
    } else {
      systemLine.details =
          Count(static_cast<std::int64_t>(callers.calls.size()), "login", "logins") + " of today";
    }
  }
  lines.push_back(std::move(systemLine));

  const std::unique_ptr<OpenedDatabase> messages = OpenDatabase(place, kEnigmaMessageDatabase);
  HostFileCheck messagesLine = LineOf(*messages, "message.sqlite3");
  if (messages->database) {
    if (const BoardFigure total = EnigmaMessageTotal(*messages->database)) {
      messagesLine.details = Count(*total, "message", "messages");
    } else {
      messagesLine.state = HostFileState::kUnreadable;
      messagesLine.details = messages->database->failure();
    }
  } else {
    // LineOf leaves an error text for an unreadable file and nothing for a missing one, so the
    // separator is added when there is text to separate.
    messagesLine.details += std::string(messagesLine.details.empty() ? "" : "; ") +
                            "the message total is shown as not known";
  }
  lines.push_back(std::move(messagesLine));
  return lines;
}

}  // namespace

const HostReaders& EnigmaReaders() {
  // The initializers go by position and must follow the order of the fields in HostReaders.
  static constexpr HostReaders kReaders{OpenEnigmaUsers, ReadEnigmaCallers, ReadEnigmaFigures,
                                        FindEnigmaCaller, CheckEnigma};
  return kReaders;
}

}  // namespace vorn
