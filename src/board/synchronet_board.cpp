// The definitions of what synchronet_board.h declares.
#include "board/synchronet_board.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/json_line.h"

namespace vorn {

namespace {

namespace sf = synchronet::field;
using synchronet::kRecordSize;

// The host locks single records while it runs, with POSIX locks: a write
// lock on the record it writes, a read lock on the one it reads. A whole
// file's lock, or a look for another program's write lock anywhere in it,
// would refuse the user base whenever a caller's record is being saved, so
// the files are opened without either; nothing of the door's stands in the
// host's way.
constexpr Sharing kHostSharing = Sharing::kDenyNone;

// Where each of the first fields of a record lies; a field past the
// record's last TAB is empty. The TABs are found sixteen bytes at a time
// where the block instructions are there, up to the last field wanted: the
// fields are short, and looking at them byte by byte would cost more than
// taking them.
class RecordFields {
 public:
  // The first `wanted` fields (at most sf::kFieldsLocated) are located.
  RecordFields(std::span<const std::uint8_t> record, std::size_t wanted)
      : bytes_(reinterpret_cast<const char*>(record.data())) {
    count_ = Locate(record.size(), std::min(wanted, sf::kFieldsLocated));
  }

  std::string_view operator[](std::size_t index) const {
    if (index >= count_) return {};
    const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 1;
    return std::string_view(bytes_ + start, ends_[index] - start);
  }

 private:
  static constexpr std::size_t kBlock = 16;

  // Fills ends_ and answers how many fields it holds. The count is kept in
  // a local: a member would be stored back with every field, as the ends'
  // stores might change it.
  // Measured by BM_DecodeSynchronetUser; the test that holds it to the byte-by-byte loop is
  // SynchronetUserTest.FieldsAreFoundWhereverTheirTabsFallAroundTheBlocks.
  std::size_t Locate(std::size_t end, std::size_t wanted) {
    if (end != 0 && bytes_[end - 1] == '\n') --end;
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    for (; at + 2 * kBlock <= end; at += 2 * kBlock) {
      const auto* block = reinterpret_cast<const __m128i*>(bytes_ + at);
      const auto low = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(block), tab)));
      const auto high = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(block + 1), tab)));
      for (std::uint32_t tabs = low | high << kBlock; tabs != 0; tabs &= tabs - 1) {
        ends_[count] = at + static_cast<std::size_t>(std::countr_zero(tabs));
        if (++count == wanted) return count;
      }
    }
#endif
    for (; at < end; ++at) {
      if (bytes_[at] != '\t') continue;
      ends_[count] = at;
      if (++count == wanted) return count;
    }
    ends_[count] = end;
    return count + 1;
  }

  const char* bytes_;
  std::array<std::size_t, sf::kFieldsLocated> ends_;  // set up to count_
  std::size_t count_ = 0;
};

// Decimal digits up to the first other character, saturating.
std::uint64_t Decimal(std::string_view text) {
  std::uint64_t value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') break;
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      return std::numeric_limits<std::uint64_t>::max();
    value = value * 10 + digit;
  }
  return value;
}

std::uint64_t Hex(std::string_view text) {
  std::uint64_t value = 0;
  for (const char ch : text) {
    const int lower = ch | 0x20;
    int digit = 0;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (lower >= 'a' && lower <= 'f') {
      digit = lower - 'a' + 10;
    } else {
      break;
    }
    if (value >> 60 != 0) return std::numeric_limits<std::uint64_t>::max();
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

template <typename Field>
Field Clamped(std::uint64_t value) {
  return static_cast<Field>(std::min<std::uint64_t>(
      value, static_cast<std::uint64_t>(std::numeric_limits<Field>::max())));
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct LocalStamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

std::optional<LocalStamp> LocalStampOf(std::int64_t unixSeconds) {
  const auto seconds = static_cast<time_t>(unixSeconds);
  struct tm local {};
  if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return LocalStamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min};
}

// "YYYYMMDDTHHMMSSZ" or "YYYYMMDDTHHMMZ", in UTC, as local time; nothing for
// an empty field (never) or one of another form.
std::optional<LocalStamp> LocalStampOfUtc(std::string_view stamp) {
  if (stamp.size() < 14 || stamp[8] != 'T' || !AllDigits(stamp.substr(0, 8)) ||
      !AllDigits(stamp.substr(9, 4)))
    return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t length) {
    return static_cast<unsigned>(Decimal(stamp.substr(at, length)));
  };
  const unsigned month = number(4, 2), day = number(6, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const unsigned seconds = AllDigits(stamp.substr(13, 2)) ? number(13, 2) : 0;
  const std::int64_t days = DaysFromCivil(number(0, 4), month, day);
  return LocalStampOf(days * 86400 + number(9, 2) * 3600 + number(11, 2) * 60 + seconds);
}

// The local month of a LASTON stamp. Away from a month's first and last
// days no time zone moves a time into another month, so only those days
// are converted.
std::optional<int> LocalMonthOfUtc(std::string_view stamp) {
  if (stamp.size() < 14 || stamp[8] != 'T' || !AllDigits(stamp.substr(0, 8))) return std::nullopt;
  const int month = (stamp[4] - '0') * 10 + (stamp[5] - '0');
  const int day = (stamp[6] - '0') * 10 + (stamp[7] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (day >= 2 && day <= 27 && AllDigits(stamp.substr(9, 4))) return month;
  const std::optional<LocalStamp> local = LocalStampOfUtc(stamp);
  if (!local) return std::nullopt;
  return local->month;
}

// The two year digits of BIRTH, "YYYYMMDD" or "MM/DD/YY"; nothing when not
// known.
std::optional<std::array<char, 2>> BirthYearOf(std::string_view field) {
  if (field.size() >= 8 && AllDigits(field.substr(0, 8))) return std::array{field[2], field[3]};
  if (field.size() >= 8 && field[2] == '/' && field[5] == '/')
    return std::array{field[6], field[7]};
  return std::nullopt;
}

// BIRTH: "YYYYMMDD", or "MM/DD/YY" on boards from before; year as two digits
// and the RemoteAccess form "MM-DD-YY", nothing when not known.
struct Birth {
  std::array<char, 8> date{};
};
std::optional<Birth> BirthOf(std::string_view field) {
  Birth birth;
  if (field.size() >= 8 && AllDigits(field.substr(0, 8))) {
    const std::string text = std::string(field.substr(4, 2)) + "-" +
                             std::string(field.substr(6, 2)) + "-" +
                             std::string(field.substr(2, 2));
    std::copy(text.begin(), text.end(), birth.date.begin());
    return birth;
  }
  if (field.size() >= 8 && field[2] == '/' && field[5] == '/') {
    const std::string text = std::string(field.substr(0, 2)) + "-" +
                             std::string(field.substr(3, 2)) + "-" +
                             std::string(field.substr(6, 2));
    std::copy(text.begin(), text.end(), birth.date.begin());
    return birth;
  }
  return std::nullopt;
}

std::uint8_t SexOf(std::string_view gender) {
  if (gender.empty()) return 0;
  switch (gender.front() | 0x20) {
    case 'm':
      return 1;
    case 'f':
      return 2;
    default:
      return 0;  // X, ? (unset) and the rest: unknown
  }
}

char Digit(int value) { return static_cast<char>('0' + value % 10); }

std::string DateText(int month, int day, int year) {
  return {Digit(month / 10), Digit(month), '-', Digit(day / 10), Digit(day), '-',
          Digit(year / 10),  Digit(year)};
}

std::string TimeText(int hour, int minute) {
  return {Digit(hour / 10), Digit(hour), ':', Digit(minute / 10), Digit(minute)};
}

bool Counted(const RecordFields& fields) {
  const std::uint64_t misc = Hex(fields[sf::kMisc]);
  return (misc & (synchronet::kMiscDeleted | synchronet::kMiscInactive)) == 0;
}

bool SameName(std::string_view a, std::string_view b) {
  return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string PathOf(const BoardPlace& place, std::string_view file) {
  return place.choice.directory + std::string(file);
}

// Reads until the buffer is full or the file ends: the bytes read, -1 on an
// error.
long ReadFull(DosFile& file, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const long count = file.read(buffer.subspan(filled));
    if (count < 0) return -1;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return static_cast<long>(filled);
}

// user.tab, record by record through a block, to the records the file held
// when it was opened.
class SynchronetUsers final : public UserSource {
 public:
  static constexpr std::size_t kBlockRecords = 64;

  SynchronetUsers(DosFile file, std::string fileName, std::int64_t records)
      : file_(std::move(file)),
        fileName_(std::move(fileName)),
        left_(records),
        block_(kBlockRecords * kRecordSize) {}

  SourceRead next(UserRecord& user) override {
    for (;;) {
      if (at_ == inBlock_) {
        if (left_ == 0) return SourceRead::kEnd;
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(left_, static_cast<std::int64_t>(kBlockRecords)));
        const long read = ReadFull(file_, std::span(block_).first(wanted * kRecordSize));
        if (read < 0) {
          fault_ = FileFault{fileName_, 0, "cannot be read"};
          return SourceRead::kFault;
        }
        inBlock_ = static_cast<std::size_t>(read) / kRecordSize;
        at_ = 0;
        // A file cut short meanwhile ends where it was cut.
        left_ = inBlock_ < wanted ? 0 : left_ - static_cast<std::int64_t>(wanted);
        if (inBlock_ == 0) return SourceRead::kEnd;
      }
      const std::span<const std::uint8_t> record =
          std::span<const std::uint8_t>(block_).subspan(at_ * kRecordSize, kRecordSize);
      ++at_;
      if (DecodeSynchronetUser(record, user)) return SourceRead::kRecord;
    }
  }

 private:
  DosFile file_;
  std::string fileName_;
  std::int64_t left_;
  std::vector<std::uint8_t> block_;
  std::size_t inBlock_ = 0;
  std::size_t at_ = 0;
};

// RemoteAccess's sharing rule does not apply: the host's files are read as
// the host reads them (see kHostSharing).
OpenedUsers OpenSynchronetUsers(const BoardPlace& place, Sharing /*remoteAccessRule*/) {
  OpenedUsers opened;
  opened.fileName = PathOf(place, synchronet::kUsersFile);
  OpenResult file = place.files.open(opened.fileName, Access::kRead, kHostSharing);
  if (!file.ok()) {
    opened.error = file.error;
    return opened;
  }
  const std::int64_t size = file.file.size();
  if (size < 0) {
    opened.error = dos_error::kDiskRead;
    return opened;
  }
  // A record the host is still appending is not a user yet.
  opened.source = std::make_unique<SynchronetUsers>(std::move(file.file), opened.fileName,
                                                    size / static_cast<std::int64_t>(kRecordSize));
  return opened;
}

// The host's message for a file that would not open.
std::string OpenFaultText(int error) {
  if (dos_error::IsMissing(error)) return "missing";
  if (error == dos_error::kAccessDenied) return "cannot be read (not readable or not a file)";
  return "cannot be opened";
}

HostCallers ReadSynchronetLogons(const BoardPlace& place) {
  HostCallers callers;
  const std::string name = PathOf(place, synchronet::kLogonsFile);
  OpenResult opened = place.files.open(name, Access::kRead, kHostSharing);
  if (!opened.ok()) {
    // No file yet: nobody called today.
    if (!dos_error::IsMissing(opened.error))
      callers.fault = HostFault{place.files.resolve(name), OpenFaultText(opened.error)};
    return callers;
  }
  std::int64_t left = opened.file.size();
  if (left < 0) {
    callers.fault = HostFault{place.files.resolve(name), "cannot be read"};
    return callers;
  }
  std::vector<std::uint8_t> block(BlockReader::kBlockSize);
  std::string line;
  bool lineTooLong = false;
  const auto takeLine = [&] {
    if (!lineTooLong && callers.calls.size() < synchronet::kMostLogons) {
      if (std::optional<LastCall> call = DecodeSynchronetLogon(line, place.today))
        callers.calls.push_back(std::move(*call));
    }
    line.clear();
    lineTooLong = false;
  };
  while (left > 0) {
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
    const long read = ReadFull(opened.file, std::span(block).first(wanted));
    if (read < 0) {
      callers.fault = HostFault{place.files.resolve(name), "cannot be read"};
      return callers;
    }
    if (read == 0) break;
    left -= read;
    for (long index = 0; index < read; ++index) {
      const char ch = static_cast<char>(block[static_cast<std::size_t>(index)]);
      if (ch == '\n') {
        takeLine();
      } else if (line.size() < synchronet::kLongestLogonLine) {
        line += ch;
      } else {
        lineTooLong = true;
      }
    }
  }
  // A last line without its line end is still being written.
  return callers;
}

// dsts.ini, read whole up to this size: a few hundred bytes in practice.
constexpr std::size_t kLargestStatsFile = 1 << 16;

HostFigures ReadSynchronetFigures(const BoardPlace& place) {
  HostFigures figures;
  const std::string name = PathOf(place, synchronet::kStatsFile);
  OpenResult opened = place.files.open(name, Access::kRead, kHostSharing);
  if (!opened.ok()) {
    figures.faults.push_back(HostFault{place.files.resolve(name), OpenFaultText(opened.error)});
    return figures;
  }
  std::vector<std::uint8_t> text(kLargestStatsFile);
  const long read = ReadFull(opened.file, text);
  if (read < 0) {
    figures.faults.push_back(HostFault{place.files.resolve(name), "cannot be read"});
    return figures;
  }
  figures.totalCalls = SynchronetTotalLogons(
      std::string_view(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(read)));
  if (!figures.totalCalls)
    figures.faults.push_back(
        HostFault{place.files.resolve(name), "holds no Logons in its [Total] section"});
  // The host keeps its messages in one base per area and no total of them.
  return figures;
}

// A record named so, as the host spells the alias or the real name.
std::optional<HostCaller> NamedCaller(std::span<const std::uint8_t> record, std::string_view name) {
  const RecordFields fields(record, sf::kFieldsLocated);
  if (!SameName(fields[sf::kAlias], name) && !SameName(fields[sf::kName], name))
    return std::nullopt;
  return DecodeSynchronetCaller(record);
}

std::optional<HostCaller> FindSynchronetCaller(const BoardPlace& place, std::int64_t recordNumber,
                                               std::string_view name) {
  OpenResult opened =
      place.files.open(PathOf(place, synchronet::kUsersFile), Access::kRead, kHostSharing);
  if (!opened.ok()) return std::nullopt;
  const std::int64_t records = opened.file.size() / static_cast<std::int64_t>(kRecordSize);
  if (recordNumber >= 1 && recordNumber <= records) {
    std::array<std::uint8_t, kRecordSize> record{};
    if (opened.file.seek((recordNumber - 1) * static_cast<std::int64_t>(kRecordSize)) &&
        ReadFull(opened.file, record) == static_cast<long>(kRecordSize)) {
      if (std::optional<HostCaller> caller = NamedCaller(record, name)) return caller;
    }
  }
  // Else by name, through the whole file a block at a time.
  if (!opened.file.seek(0)) return std::nullopt;
  constexpr std::size_t kBlockRecords = 64;
  std::vector<std::uint8_t> block(kBlockRecords * kRecordSize);
  for (std::int64_t left = records; left > 0;) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(kBlockRecords)));
    const long read = ReadFull(opened.file, std::span(block).first(wanted * kRecordSize));
    if (read <= 0) return std::nullopt;
    const std::size_t whole = static_cast<std::size_t>(read) / kRecordSize;
    for (std::size_t at = 0; at < whole; ++at) {
      const auto record =
          std::span<const std::uint8_t>(block).subspan(at * kRecordSize, kRecordSize);
      if (std::optional<HostCaller> caller = NamedCaller(record, name)) return caller;
    }
    if (whole < wanted) return std::nullopt;
    left -= static_cast<std::int64_t>(wanted);
  }
  return std::nullopt;
}

std::vector<HostFileCheck> CheckSynchronet(const BoardPlace& place);

}  // namespace

bool DecodeSynchronetUser(std::span<const std::uint8_t> record, UserRecord& user) {
  // The statistics read nothing after the downloads.
  const RecordFields fields(record, sf::kDownloadFiles + 1);
  if (!Counted(fields)) return false;
  user.name.assign(fields[sf::kAlias]);
  user.messagesPosted = Clamped<std::uint16_t>(Decimal(fields[sf::kPosts]));
  user.timesCalled = Clamped<std::int32_t>(Decimal(fields[sf::kLogons]));
  user.uploadFiles = Clamped<std::int32_t>(Decimal(fields[sf::kUploadFiles]));
  user.downloadFiles = Clamped<std::int32_t>(Decimal(fields[sf::kDownloadFiles]));
  user.uploadKb = Clamped<std::int32_t>(Decimal(fields[sf::kUploadBytes]) / 1024);
  user.downloadKb = Clamped<std::int32_t>(Decimal(fields[sf::kDownloadBytes]) / 1024);
  user.sex = SexOf(fields[sf::kGender]);
  // A date not known stays blank, as in a RemoteAccess record never filled.
  const std::optional<std::array<char, 2>> birthYear = BirthYearOf(fields[sf::kBirth]);
  user.birthYearDigits[0] = birthYear ? static_cast<std::uint8_t>((*birthYear)[0]) : 0;
  user.birthYearDigits[1] = birthYear ? static_cast<std::uint8_t>((*birthYear)[1]) : 0;
  const std::optional<int> lastOnMonth = LocalMonthOfUtc(fields[sf::kLastOn]);
  user.lastCallMonthDigits[0] =
      lastOnMonth ? static_cast<std::uint8_t>(Digit(*lastOnMonth / 10)) : 0;
  user.lastCallMonthDigits[1] = lastOnMonth ? static_cast<std::uint8_t>(Digit(*lastOnMonth)) : 0;
  return true;
}

std::optional<HostCaller> DecodeSynchronetCaller(std::span<const std::uint8_t> record) {
  HostCaller caller;
  if (!DecodeSynchronetUser(record, caller.user)) return std::nullopt;
  const RecordFields fields(record, sf::kFieldsLocated);
  caller.handle.assign(fields[sf::kAlias]);
  caller.city.assign(fields[sf::kLocation]);
  caller.security = Clamped<std::uint16_t>(Decimal(fields[sf::kLevel]));
  if (const std::optional<Birth> birth = BirthOf(fields[sf::kBirth]))
    caller.birthDate.assign(birth->date.begin(), birth->date.end());
  if (const std::optional<LocalStamp> lastOn = LocalStampOfUtc(fields[sf::kLastOn]))
    caller.lastCallDate = DateText(lastOn->month, lastOn->day, lastOn->year % 100);
  return caller;
}

std::optional<LastCall> DecodeSynchronetLogon(std::string_view line, Date today) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::optional<std::int64_t> time;
  LastCall call;
  call.logOffKnown = false;
  call.timesCalledKnown = false;
  std::string protocol;
  const auto is = [](JsonPath path, std::initializer_list<std::string_view> keys) {
    return std::equal(path.begin(), path.end(), keys.begin(), keys.end());
  };
  JsonSink sink;
  sink.onString = [&](JsonPath path, const std::string& text) {
    if (is(path, {"user", "alias"})) {
      call.name = text;
      call.handle = text;
    } else if (is(path, {"user", "location"})) {
      call.city = text;
    } else if (is(path, {"user", "connection"})) {
      call.connection = text;
    } else if (is(path, {"protocol"})) {
      protocol = text;
    }
  };
  sink.onNumber = [&](JsonPath path, std::string_view number) {
    if (number.starts_with('-')) return;
    if (is(path, {"time"})) {
      time = Clamped<std::int64_t>(Decimal(number));
    } else if (is(path, {"node"})) {
      call.line = Clamped<std::uint8_t>(Decimal(number));
    } else if (is(path, {"user", "stats", "total_logons"})) {
      call.timesCalled = Clamped<std::int32_t>(Decimal(number));
      call.timesCalledKnown = true;
    }
  };
  if (!ReadJsonLine(line, sink) || !time) return std::nullopt;
  const std::optional<LocalStamp> at = LocalStampOf(*time);
  if (!at || at->year != today.year || at->month != today.month || at->day != today.day)
    return std::nullopt;
  call.logOnTime = TimeText(at->hour, at->minute);
  // A connection given as a rate is the caller's speed; any other names how
  // the caller came (the protocol where the user holds none).
  if (call.connection.empty()) call.connection = protocol;
  if (AllDigits(call.connection)) {
    call.speed = Clamped<std::uint16_t>(Decimal(call.connection));
    call.connection.clear();
  }
  return call;
}

BoardFigure SynchronetTotalLogons(std::string_view statsIni) {
  const auto trimmed = [](std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return std::string_view();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
  };
  bool inTotal = false;
  while (!statsIni.empty()) {
    const std::size_t end = statsIni.find('\n');
    const std::string_view line = trimmed(statsIni.substr(0, end));
    statsIni.remove_prefix(end == std::string_view::npos ? statsIni.size() : end + 1);
    if (line.starts_with('[')) {
      inTotal = SameName(trimmed(line.substr(1, line.find(']') - 1)), "Total");
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inTotal || equals == std::string_view::npos) continue;
    if (!SameName(trimmed(line.substr(0, equals)), "Logons")) continue;
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (!AllDigits(value)) return std::nullopt;
    return Clamped<std::int64_t>(Decimal(value));
  }
  return std::nullopt;
}

namespace {

std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

HostFileCheck CheckedFileOf(const BoardPlace& place, std::string what, std::string_view file) {
  HostFileCheck line;
  line.what = std::move(what);
  line.path = place.files.resolve(PathOf(place, file));
  return line;
}

void MarkRefused(HostFileCheck& line, int error) {
  line.state = dos_error::IsMissing(error) ? HostFileState::kMissing : HostFileState::kUnreadable;
}

std::vector<HostFileCheck> CheckSynchronet(const BoardPlace& place) {
  std::vector<HostFileCheck> lines;

  HostFileCheck users = CheckedFileOf(place, "user.tab", synchronet::kUsersFile);
  OpenedUsers opened = OpenSynchronetUsers(place, kHostSharing);
  if (!opened.ok()) {
    MarkRefused(users, opened.error);
    users.stop = "the door says \"Aaaargh, i could not find the UsersBase!\" and ends";
  } else {
    std::int64_t counted = 0;
    UserRecord user;
    SourceRead read;
    while ((read = opened.source->next(user)) == SourceRead::kRecord) ++counted;
    if (read == SourceRead::kFault) {
      users.state = HostFileState::kUnreadable;
      users.stop = "the door ends with a read error in its scan";
    } else {
      users.details = Count(counted, "user", "users") + " counted";
    }
    OpenResult sized =
        place.files.open(PathOf(place, synchronet::kUsersFile), Access::kRead, kHostSharing);
    const std::int64_t size = sized.ok() ? sized.file.size() : 0;
    if (size % static_cast<std::int64_t>(kRecordSize) != 0) {
      users.details += "; its last record holds " +
                       std::to_string(size % static_cast<std::int64_t>(kRecordSize)) +
                       " of 1000 bytes and is not read";
    }
  }
  lines.push_back(std::move(users));

  HostFileCheck logons = CheckedFileOf(place, "logon.jsonl", synchronet::kLogonsFile);
  const HostCallers callers = ReadSynchronetLogons(place);
  // Something else in the file's place is no file and not missing either.
  if (callers.fault) {
    logons.state = HostFileState::kUnreadable;
    logons.details = callers.fault->fault +
                     ": the door shows \"No Callers today yet!\" and vorn-report stops at it";
  } else if (!place.files.exists(PathOf(place, synchronet::kLogonsFile))) {
    logons.state = HostFileState::kMissing;
    logons.details = "no callers today yet";
  } else {
    logons.details =
        Count(static_cast<std::int64_t>(callers.calls.size()), "call", "calls") + " of today";
  }
  lines.push_back(std::move(logons));

  HostFileCheck stats = CheckedFileOf(place, "dsts.ini", synchronet::kStatsFile);
  const HostFigures figures = ReadSynchronetFigures(place);
  if (figures.totalCalls) {
    stats.details = "total calls " + std::to_string(*figures.totalCalls);
  } else {
    OpenResult probe =
        place.files.open(PathOf(place, synchronet::kStatsFile), Access::kRead, kHostSharing);
    if (!probe.ok()) {
      MarkRefused(stats, probe.error);
      stats.details = "the total calls are shown as not known";
    } else {
      stats.details =
          "holds no Logons in its [Total] section: the total calls are shown as not known";
    }
  }
  lines.push_back(std::move(stats));
  return lines;
}

}  // namespace

const HostReaders& SynchronetReaders() {
  static constexpr HostReaders kReaders{OpenSynchronetUsers, ReadSynchronetLogons,
                                        ReadSynchronetFigures, FindSynchronetCaller,
                                        CheckSynchronet};
  return kReaders;
}

}  // namespace vorn
