// Arbitrary bytes as one user.tab record, as they stand and padded to the
// record's size: decoding never reads past the bytes, and every text the
// door takes is the one field it comes from, so nothing of another field
// (the password above all) can reach a screen through it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/synchronet_board.h"
#include "support/fuzz_door.h"

namespace {

// The record's fields as the host separates them.
std::vector<std::string_view> Fields(std::string_view record) {
  if (!record.empty() && record.back() == '\n') record.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = record.find('\t');
    fields.push_back(record.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    record.remove_prefix(tab + 1);
  }
}

std::string_view Field(const std::vector<std::string_view>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : std::string_view();
}

void Decode(std::string_view record) {
  using namespace vorn;
  using vorn::testing::Check;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(record.data()),
                                            record.size());
  UserRecord user;
  const bool counted = DecodeSynchronetUser(bytes, user);
  const std::optional<HostCaller> caller = DecodeSynchronetCaller(bytes);
  Check(counted == caller.has_value());
  if (!counted) return;
  const std::vector<std::string_view> fields = Fields(record);
  Check(user.name == Field(fields, synchronet::field::kAlias));
  Check(caller->user.name == user.name);
  Check(caller->handle == Field(fields, synchronet::field::kAlias));
  Check(caller->city == Field(fields, synchronet::field::kLocation));
  Check(user.sex <= 2);
  Check(user.timesCalled >= 0 && user.uploadKb >= 0 && user.downloadKb >= 0);
  Check(user.uploadFiles >= 0 && user.downloadFiles >= 0);
  for (const std::string& date : {caller->birthDate, caller->lastCallDate}) {
    Check(date.empty() || (date.size() == 8 && date[2] == '-' && date[5] == '-'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4 * vorn::synchronet::kRecordSize) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Decode(text);
  if (size < vorn::synchronet::kRecordSize) {
    std::string padded(text);
    padded.resize(vorn::synchronet::kRecordSize - 1, '\t');
    Decode(padded + '\n');
  }
  return 0;
}
