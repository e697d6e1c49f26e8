// The definitions of what user_record.h declares.
#include "board/user_record.h"

#include "door/records/bbs_formats.h"
#include "door/records/byte_image.h"

namespace vorn {

// Copies the statistics fields of a record image into a UserRecord, at the offsets user_record
// names. The returning form starts from a fresh record and passes it to the filling form, which
// overwrites each field, so nothing of an earlier user stays in a reused record.
UserRecord DecodeUserRecord(std::span<const std::uint8_t> image) {
  UserRecord user;
  DecodeUserRecord(image, user);
  return user;
}

void DecodeUserRecord(std::span<const std::uint8_t> image, UserRecord& user) {
  const ConstByteView bytes(image);
  user.name.assign(bytes.strView(user_record::kName, user_record::kNameCapacity));
  user.lastCallMonthDigits[0] = bytes.u8(user_record::kLastCallDate + 1);
  user.lastCallMonthDigits[1] = bytes.u8(user_record::kLastCallDate + 2);
  user.messagesPosted = bytes.u16(user_record::kMessagesPosted);
  user.timesCalled = bytes.i32(user_record::kTimesCalled);
  user.uploadFiles = bytes.i32(user_record::kUploadFiles);
  user.downloadFiles = bytes.i32(user_record::kDownloadFiles);
  user.uploadKb = bytes.i32(user_record::kUploadKb);
  user.downloadKb = bytes.i32(user_record::kDownloadKb);
  // The byte at the field's own offset is skipped: with 03-15-70 as birthDate, +7 and +8 give '7'
  // and '0'.
  user.birthYearDigits[0] = bytes.u8(user_record::kBirthDate + 7);
  user.birthYearDigits[1] = bytes.u8(user_record::kBirthDate + 8);
  user.sex = bytes.u8(user_record::kSex);
}

}  // namespace vorn
