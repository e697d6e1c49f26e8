// The statistics fields of one USERS.BBS record (and of the caller's record
// inside EXITINFO.BBS), decoded from its 1016-byte image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorn {

struct UserRecord {
  std::string name;
  std::uint8_t lastCallMonthDigits[2] = {0, 0};  // characters 1 and 2 of lastCallDate
  std::uint16_t messagesPosted = 0;
  std::int32_t timesCalled = 0;
  std::int32_t uploadFiles = 0;
  std::int32_t downloadFiles = 0;
  std::int32_t uploadKb = 0;
  std::int32_t downloadKb = 0;
  std::uint8_t birthYearDigits[2] = {0, 0};  // characters 7 and 8 of birthDate
  std::uint8_t sex = 0;
};

UserRecord DecodeUserRecord(std::span<const std::uint8_t> image);
// Decodes into a record kept from the one before: a pass over the user base
// reuses the name's storage instead of allocating one for every user.
void DecodeUserRecord(std::span<const std::uint8_t> image, UserRecord& user);

}  // namespace vorn
