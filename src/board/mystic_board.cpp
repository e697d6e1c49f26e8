// The definitions of what mystic_board.h declares.
#include "board/mystic_board.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/date.h"
#include "board/mystic_files.h"
#include "door/records/byte_image.h"

namespace vorn {

namespace {

namespace mu = mystic_user;

// Serves a Mystic board's users and callers to the door through the table of functions that
// MysticReaders hands out. Users are streamed one record at a time for the scan, or one caller is
// looked up by record number and name; today's calls are turned into the LastCall form the list
// shows. The checks open the same files and use the same decoders, so their report counts what the
// door would read. Each function opens what it needs from the BoardPlace it is given, and no state
// is shared between them.
std::string PathOf(const BoardPlace& place, const char* file) {
  return place.choice.directory + file;
}

class MysticUsers final : public UserSource {
 public:
  MysticUsers(DosFile file, std::string fileName)
      : file_(std::move(file)), records_(file_, mu::kSize), fileName_(std::move(fileName)) {}

  // Records the decoder refuses are skipped, so the caller sees only accepted users. The record
  // loop stops alike at the end and on a read error, which is why error() is asked afterwards.
  SourceRead next(UserRecord& user) override {
    std::span<const std::uint8_t> record;
    while (records_.next(record)) {
      if (DecodeMysticUser(record, user)) return SourceRead::kRecord;
    }
    if (!records_.error()) return SourceRead::kEnd;
    fault_ = FileFault{fileName_, 0, "cannot be read"};
    return SourceRead::kFault;
  }

 private:
  // Must stay declared before records_: members are built in the order of declaration, and
  // records_ is built from file_ once that holds the moved-in file.
  DosFile file_;
  SnapshotRecords records_;
  std::string fileName_;
};

OpenedUsers OpenMysticUsers(const BoardPlace& place, Sharing sharing) {
  OpenedUsers opened;
  // Set before the open, so a failed result names its file too.
  opened.fileName = PathOf(place, kMysticUsersFile);
  OpenResult file = place.files.open(opened.fileName, Access::kRead, sharing);
  if (!file.ok()) {
    opened.error = file.error;
    return opened;
  }
  opened.source = std::make_unique<MysticUsers>(std::move(file.file), opened.fileName);
  return opened;
}

char Digit(int value) { return static_cast<char>('0' + value % 10); }

// For 0 to 99: 7 gives "07". From 100 up the higher digits drop out, so 123 gives "23".
std::string TwoDigits(int value) { return {Digit(value / 10), Digit(value)}; }

std::string DateText(int month, int day, std::int64_t year) {
  // The added 100 keeps the result in 0 to 99 for negative years as well: 2005 gives 5, and -1
  // gives 99.
  const int shortYear = static_cast<int>(((year % 100) + 100) % 100);
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(shortYear);
}

HostCallers ReadMysticCallers(const BoardPlace& place) {
  HostCallers callers;
  // Only the date is filled in; the time of day keeps its defaults.
  const LocalDateTime today{
      .year = place.today.year, .month = place.today.month, .day = place.today.day};
  const MysticCallers read = ReadMysticCallersToday(place.files, place.choice.directory, today);
  for (const MysticCall& call : read.calls) {
    LastCall shown;
    // The host keeps its callers' handles only, and neither the line, the
    // speed, the log-off time nor the count of calls.
    shown.name = call.handle;
    shown.handle = call.handle;
    shown.city = call.city;
    shown.logOnTime = TwoDigits(call.when.hour) + ":" + TwoDigits(call.when.minute);
    shown.logOffKnown = false;
    shown.speedKnown = false;
    shown.lineKnown = false;
    shown.timesCalledKnown = false;
    callers.calls.push_back(std::move(shown));
  }
  return callers;
}

HostFigures ReadMysticFigures(const BoardPlace&) { return {}; }

// An empty name in the record matches nothing, not even an empty name asked for. Names of
// different length are unequal, as both ends are given to the comparison. The casts are needed
// because tolower is undefined for negative values, which CP437 bytes from 0x80 up can be.
bool SameName(std::string_view a, std::string_view b) {
  return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<HostCaller> CallerOf(std::span<const std::uint8_t> record) {
  HostCaller caller;
  if (!DecodeMysticUser(record, caller.user)) return std::nullopt;
  const ConstByteView bytes(record);
  const MysticAccount account = DecodeMysticAccount(record);
  caller.handle = account.handle;
  // Clamped before the narrowing cast, which would otherwise wrap: -1 becomes 0 rather than 65535,
  // and values above 32767 become 32767.
  caller.security = static_cast<std::uint16_t>(
      std::clamp<int>(account.security, 0, std::numeric_limits<std::int16_t>::max()));
  caller.city = bytes.str(mu::kCity, mu::kCityCapacity);
  // Zero or a negative day number leaves birthDate unset.
  if (const std::int32_t birthday = bytes.i32(mu::kBirthday); birthday > 0) {
    const CalendarDate born = DateOfJulianDay(birthday);
    caller.birthDate = DateText(born.month, born.day, born.year);
  }
  // A zero stamp has month 0 and day 0 in DOS's packed form, so it is taken as no date and
  // lastCallDate stays unset.
  if (const std::uint32_t lastOn = bytes.u32(mu::kLastOn); lastOn != 0) {
    const LocalDateTime when = DosDateTimeOf(lastOn);
    caller.lastCallDate = DateText(when.month, when.day, when.year);
  }
  return caller;
}

// The record number is only a shortcut: its record counts only if the handle or the real name
// matches too. Otherwise the whole file is searched by name, and the first match that decodes as a
// user wins.
std::optional<HostCaller> FindMysticCaller(const BoardPlace& place, std::int64_t recordNumber,
                                           std::string_view name) {
  OpenResult opened =
      place.files.open(PathOf(place, kMysticUsersFile), Access::kRead, Sharing::kDenyNone);
  if (!opened.ok()) return std::nullopt;
  const auto named = [&](std::span<const std::uint8_t> record) -> std::optional<HostCaller> {
    const MysticAccount account = DecodeMysticAccount(record);
    if (!SameName(account.handle, name) && !SameName(account.realName, name)) return std::nullopt;
    return CallerOf(record);
  };
  // The drop file's number is the record's place, counted from 1.
  const std::int64_t records = opened.file.size() / static_cast<std::int64_t>(mu::kSize);
  // The range is checked before the multiplication, so a huge number from a drop file cannot
  // overflow the offset. Number 3 seeks to 2 * kSize; a partial record at the end is not in the
  // count, as the division rounds down.
  if (recordNumber >= 1 && recordNumber <= records &&
      opened.file.seek((recordNumber - 1) * static_cast<std::int64_t>(mu::kSize))) {
    std::array<std::uint8_t, mu::kSize> record{};
    if (opened.file.readRecord(record) == RecordRead::kRecord) {
      if (std::optional<HostCaller> caller = named(record)) return caller;
    }
  }
  // The direct read may have moved the position; without going back to the start the search would
  // miss the records before it.
  if (!opened.file.seek(0)) return std::nullopt;
  SnapshotRecords all(opened.file, mu::kSize);
  std::span<const std::uint8_t> record;
  while (all.next(record)) {
    if (std::optional<HostCaller> caller = named(record)) return caller;
  }
  return std::nullopt;
}

// Only exactly 1 takes the singular: "1 user", but "0 users".
std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

HostFileCheck CheckUsers(const BoardPlace& place) {
  HostFileCheck line;
  line.what = "users.dat";
  line.path = place.files.resolve(PathOf(place, kMysticUsersFile));
  OpenResult opened =
      place.files.open(PathOf(place, kMysticUsersFile), Access::kRead, Sharing::kDenyNone);
  if (!opened.ok()) {
    line.state =
        dos_error::IsMissing(opened.error) ? HostFileState::kMissing : HostFileState::kUnreadable;
    line.stop = "the door says \"Aaaargh, i could not find the UsersBase!\" and ends";
    return line;
  }
  SnapshotRecords records(opened.file, mu::kSize);
  std::int64_t counted = 0, deleted = 0;
  std::span<const std::uint8_t> record;
  // A scratch record: the loop wants only the decoder's verdict, and whatever it refuses is
  // counted as deleted.
  UserRecord user;
  while (records.next(record)) ++(DecodeMysticUser(record, user) ? counted : deleted);
  // Asked before any details are written, because after a read error the counts cover only part of
  // the file.
  if (records.error()) {
    line.state = HostFileState::kUnreadable;
    line.stop = "the door ends with a read error in its scan";
    return line;
  }
  line.details = Count(counted, "user", "users") + " counted, " + std::to_string(deleted) +
                 " deleted left out";
  // A partial last record adds a note to the details but leaves the state as it is.
  if (records.trailingBytes() != 0) {
    line.details += "; its last record holds " + std::to_string(records.trailingBytes()) + " of " +
                    std::to_string(mu::kSize) + " bytes and is not read";
  }
  return line;
}

HostFileCheck CheckCallers(const BoardPlace& place) {
  HostFileCheck line;
  line.what = "callers.dat";
  line.path = place.files.resolve(PathOf(place, kMysticCallersFile));
  // Tested first because ReadMysticCallers returns only a list of calls, in which a missing file
  // could not be told from a day without callers.
  if (!place.files.exists(PathOf(place, kMysticCallersFile))) {
    line.state = HostFileState::kMissing;
    line.details = "no callers today yet";
    return line;
  }
  const HostCallers callers = ReadMysticCallers(place);
  line.details = Count(static_cast<std::int64_t>(callers.calls.size()), "call", "calls") +
                 " of today among the last callers it keeps";
  return line;
}

std::vector<HostFileCheck> CheckMystic(const BoardPlace& place) {
  std::vector<HostFileCheck> lines;
  lines.push_back(CheckUsers(place));
  lines.push_back(CheckCallers(place));
  return lines;
}

}  // namespace

const HostReaders& MysticReaders() {
  // The entries are matched to HostReaders by position, so their order must follow its fields.
  // Being static, the table outlives every reference handed out.
  static constexpr HostReaders kReaders{OpenMysticUsers, ReadMysticCallers, ReadMysticFigures,
                                        FindMysticCaller, CheckMystic};
  return kReaders;
}

}  // namespace vorn
