// Mystic BBS 1.10's user base and caller list: data/users.dat (one packed,
// little-endian record per user) and data/callers.dat (the last ten callers,
// the newest last). Both are read through named offsets over each record's
// image; the host takes no record locks, so a file is read to the size it
// had when its reading began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/user_record.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

namespace vorn {

// RecUser. Strings are a length byte and the capacity's characters.
namespace mystic_user {
constexpr std::size_t kSize = 1536;
constexpr std::size_t kFlags = 4;  // LongInt
constexpr std::size_t kHandle = 8, kHandleCapacity = 30;
constexpr std::size_t kRealName = 39, kRealNameCapacity = 30;
constexpr std::size_t kCity = 117, kCityCapacity = 25;
constexpr std::size_t kBirthday = 185;     // LongInt, a Julian day number
constexpr std::size_t kGender = 189;       // Char
constexpr std::size_t kSecurity = 921;     // SmallInt
constexpr std::size_t kFirstOn = 1044;     // LongInt, DOS date and time, local
constexpr std::size_t kLastOn = 1048;      // LongInt, DOS date and time, local
constexpr std::size_t kCalls = 1052;       // LongInt
constexpr std::size_t kDownloads = 1058;   // Word, files
constexpr std::size_t kDownloadKb = 1062;  // LongInt
constexpr std::size_t kUploads = 1070;     // LongInt, files
constexpr std::size_t kUploadKb = 1074;    // LongInt
constexpr std::size_t kPosts = 1078;       // LongInt

constexpr std::uint32_t kFlagDeleted = 0x04;
}  // namespace mystic_user

// RecLastOn.
namespace mystic_caller {
constexpr std::size_t kSize = 896;
constexpr std::size_t kDateTime = 0;  // LongInt, DOS date and time, local
constexpr std::size_t kHandle = 77, kHandleCapacity = 30;
constexpr std::size_t kCity = 108, kCityCapacity = 25;
constexpr std::size_t kGender = 165;  // Char
}  // namespace mystic_caller

// The files under the host's install directory.
constexpr const char* kMysticUsersFile = "data/users.dat";
constexpr const char* kMysticCallersFile = "data/callers.dat";

// A DOS packed date and time as one 32-bit value: the date in the high word
// (years from 1980, month, day), the time in the low one (hours, minutes,
// seconds halved).
constexpr LocalDateTime DosDateTimeOf(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
  return {.year = 1980 + static_cast<int>(date >> 9),
          .month = static_cast<int>((date >> 5) & 0x0F),
          .day = static_cast<int>(date & 0x1F),
          .hour = static_cast<int>(time >> 11),
          .minute = static_cast<int>((time >> 5) & 0x3F),
          .second = 2 * static_cast<int>(time & 0x1F)};
}

constexpr std::uint32_t PackDosDateTime(const LocalDateTime& when) {
  const auto date =
      static_cast<std::uint32_t>(((when.year - 1980) << 9) | (when.month << 5) | when.day);
  const auto time =
      static_cast<std::uint32_t>((when.hour << 11) | (when.minute << 5) | (when.second / 2));
  return (date << 16) | time;
}

// The statistics fields of a RecUser image; false for a deleted user, whom
// the host leaves out of its counts. The name is the handle, the name the
// host knows its users by, or the real name where the record has none. A birthday of 0 or less is
// not known and reads as an empty date; posts beyond the door's 16-bit count stay at its top.
bool DecodeMysticUser(std::span<const std::uint8_t> image, UserRecord& user);

// What identifies the account, for finding the caller's own record.
struct MysticAccount {
  std::string handle;
  std::string realName;
  std::int16_t security = 0;
  bool deleted = false;
};
MysticAccount DecodeMysticAccount(std::span<const std::uint8_t> image);

// One RecLastOn.
struct MysticCall {
  LocalDateTime when;
  std::string handle;
  std::string city;
  std::uint8_t gender = 0;
};
MysticCall DecodeMysticCall(std::span<const std::uint8_t> image);

// The whole records of a file as it stood when the reader was made, one at a
// time. Bytes added while it reads are not read; a file cut short while it
// reads ends where it was cut, and a record left partial there is dropped
// like the partial record a host may be appending when the reading begins.
class SnapshotRecords {
 public:
  SnapshotRecords(DosFile& file, std::size_t recordSize);

  // The next record, viewed until the next call; false at the end. A read
  // error also ends the records (error() says so).
  bool next(std::span<const std::uint8_t>& record);
  std::int64_t records() const { return records_; }
  // Bytes behind the last whole record when the reading began.
  std::int64_t trailingBytes() const { return trailing_; }
  bool error() const { return error_; }

 private:
  BlockReader reader_;
  std::size_t recordSize_;
  std::int64_t records_ = 0;
  std::int64_t trailing_ = 0;
  std::int64_t read_ = 0;
  bool error_ = false;
};

// Today's callers from data/callers.dat, oldest first: the records dated
// today. A missing file is no callers.
struct MysticCallers {
  std::vector<MysticCall> calls;
  bool opened = false;
};
MysticCallers ReadMysticCallersToday(const DosFiles& files, const std::string& installDir,
                                     const LocalDateTime& today);

// The host path of a file under the install directory.
std::string MysticPath(const DosFiles& files, const std::string& installDir, const char* file);

}  // namespace vorn
