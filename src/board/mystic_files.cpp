// The definitions of what mystic_files.h declares.
#include "board/mystic_files.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/date.h"
#include "door/records/byte_image.h"

namespace vorn {

namespace {

// The two digits of a value 0..99 as characters, as a date string holds them.
void SetTwoDigits(std::uint8_t (&digits)[2], std::int64_t value) {
  // Adding 100 before the second remainder keeps a negative value in range: -1 gives 99, not a
  // character below '0'. A full year loses its century, so 1987 becomes '8' and '7', and 2005
  // becomes '0' and '5'.
  const auto twoDigits = static_cast<int>(((value % 100) + 100) % 100);
  digits[0] = static_cast<std::uint8_t>('0' + twoDigits / 10);
  digits[1] = static_cast<std::uint8_t>('0' + twoDigits % 10);
}

std::uint8_t SexOf(std::uint8_t gender) {
  switch (gender) {
    case 'M':
    case 'm':
      return 1;
    case 'F':
    case 'f':
      return 2;
    default:
      return 0;
  }
}

}  // namespace

// The fields are filled before the deleted flag is tested, so a false return still leaves the
// deleted user's data in the record. A caller that reuses one record must go by the result.
bool DecodeMysticUser(std::span<const std::uint8_t> image, UserRecord& user) {
  namespace mu = mystic_user;
  const ConstByteView bytes(image);
  const std::string_view handle = bytes.strView(mu::kHandle, mu::kHandleCapacity);
  user.name.assign(handle.empty() ? bytes.strView(mu::kRealName, mu::kRealNameCapacity) : handle);

  // A user who never called has no date at all: both digits stay as empty
  // date strings read.
  const std::uint32_t lastOn = bytes.u32(mu::kLastOn);
  if (lastOn == 0) {
    user.lastCallMonthDigits[0] = user.lastCallMonthDigits[1] = 0;
  } else {
    SetTwoDigits(user.lastCallMonthDigits, DosDateTimeOf(lastOn).month);
  }
  const std::int32_t birthday = bytes.i32(mu::kBirthday);
  if (birthday <= 0) {
    user.birthYearDigits[0] = user.birthYearDigits[1] = 0;
  } else {
    SetTwoDigits(user.birthYearDigits, DateOfJulianDay(birthday).year);
  }

  const std::int32_t posts = bytes.i32(mu::kPosts);
  // The clamp has to come before the narrowing cast, which alone would wrap 65536 posts round to
  // 0. A negative count becomes 0.
  user.messagesPosted = static_cast<std::uint16_t>(
      std::clamp<std::int32_t>(posts, 0, std::numeric_limits<std::uint16_t>::max()));
  user.timesCalled = bytes.i32(mu::kCalls);
  user.downloadFiles = bytes.u16(mu::kDownloads);
  user.downloadKb = bytes.i32(mu::kDownloadKb);
  user.uploadFiles = bytes.i32(mu::kUploads);
  user.uploadKb = bytes.i32(mu::kUploadKb);
  user.sex = SexOf(bytes.u8(mu::kGender));
  return (bytes.u32(mu::kFlags) & mu::kFlagDeleted) == 0;
}

MysticAccount DecodeMysticAccount(std::span<const std::uint8_t> image) {
  namespace mu = mystic_user;
  const ConstByteView bytes(image);
  // The strings are members of the result, so the account stays usable after the image's buffer is
  // reused.
  return {.handle = bytes.str(mu::kHandle, mu::kHandleCapacity),
          .realName = bytes.str(mu::kRealName, mu::kRealNameCapacity),
          .security = bytes.i16(mu::kSecurity),
          .deleted = (bytes.u32(mu::kFlags) & mu::kFlagDeleted) != 0};
}

MysticCall DecodeMysticCall(std::span<const std::uint8_t> image) {
  namespace mc = mystic_caller;
  const ConstByteView bytes(image);
  // A stamp of 0 decodes to month 0 and day 0 of 1980, which matches no real day.
  return {.when = DosDateTimeOf(bytes.u32(mc::kDateTime)),
          .handle = bytes.str(mc::kHandle, mc::kHandleCapacity),
          .city = bytes.str(mc::kCity, mc::kCityCapacity),
          .gender = bytes.u8(mc::kGender)};
}

SnapshotRecords::SnapshotRecords(DosFile& file, std::size_t recordSize)
    : reader_(file), recordSize_(recordSize) {
  const std::int64_t size = file.size();
  if (size < 0) {
    error_ = true;
    return;
  }
  const auto width = static_cast<std::int64_t>(recordSize);
  // With 896-byte records, a file of 9000 bytes holds 10 whole records and 40 trailing bytes.
  records_ = size / width;
  trailing_ = size % width;
}

bool SnapshotRecords::next(std::span<const std::uint8_t>& record) {
  // The count fixed at construction ends the reading even if the file has grown since, and an
  // earlier error keeps every later call false.
  if (error_ || read_ >= records_) return false;
  switch (reader_.viewRecord(recordSize_, record)) {
    case RecordRead::kRecord:
      ++read_;
      return true;
    case RecordRead::kError:
      // Unlike a cut file, a read error leaves the record count as first taken, so it can exceed
      // the number of records handed out.
      error_ = true;
      return false;
    // Both cases lower the count to what was delivered: if 10 records were expected and 7 came,
    // records() then answers 7 and later calls stop at the first test.
    case RecordRead::kEndOfFile:
    case RecordRead::kShortRecord:
      break;
  }
  // Cut short under the reading: the records end here.
  records_ = read_;
  return false;
}

std::string MysticPath(const DosFiles& files, const std::string& installDir, const char* file) {
  std::string path = installDir;
  // An empty directory gets no slash, which would turn the relative path into one from the root.
  if (!path.empty() && path.back() != '/') path += '/';
  return files.resolve(path + file);
}

MysticCallers ReadMysticCallersToday(const DosFiles& files, const std::string& installDir,
                                     const LocalDateTime& today) {
  MysticCallers callers;
  OpenResult opened = files.open(MysticPath(files, installDir, kMysticCallersFile), Access::kRead,
                                 Sharing::kDenyNone);
  // Any failure to open, not just a missing file, returns an empty list with opened false; a file
  // without calls today returns opened true.
  if (!opened.ok()) return callers;
  callers.opened = true;
  SnapshotRecords records(opened.file, mystic_caller::kSize);
  std::span<const std::uint8_t> record;
  while (records.next(record)) {
    // The view lasts only until the next read, so the record is decoded into its own strings
    // before the loop goes on.
    MysticCall call = DecodeMysticCall(record);
    // Only the date is compared, so a call at any hour of today counts, and the file's order is
    // kept.
    if (call.when.year == today.year && call.when.month == today.month &&
        call.when.day == today.day)
      callers.calls.push_back(std::move(call));
  }
  return callers;
}

}  // namespace vorn
