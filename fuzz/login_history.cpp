// Arbitrary login-history values and stored texts through ENiGMA's readers
// of them: the user id of a value, a timestamp, a number, and UTF-8 text as
// CP437. None may crash, run past its input or nest without a bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/enigma_files.h"
#include "platform/cp437.h"
#include "support/fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  using vorn::testing::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const std::optional<std::int64_t> id = LoginHistoryUserId(text)) Check(*id >= 0);
  if (const std::optional<LocalDateTime> when = EnigmaTimestamp(text)) {
    Check(when->month >= 1 && when->month <= 12 && when->day >= 1 && when->day <= 31);
    Check(when->hour >= 0 && when->hour <= 99 && when->minute >= 0 && when->minute <= 99);
  }
  EnigmaNumber(text);
  const std::string cp437 = Utf8TextToCp437(text);
  Check(cp437.size() <= text.size());
  // ASCII stays itself, whatever surrounds it.
  std::size_t ascii = 0, kept = 0;
  for (const char ch : text) ascii += static_cast<unsigned char>(ch) < 0x80 ? 1 : 0;
  for (const char ch : cp437) kept += static_cast<unsigned char>(ch) < 0x80 ? 1 : 0;
  Check(kept >= ascii);
  return 0;
}
