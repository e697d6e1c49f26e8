/*
 * Converts CP437 text to UTF-8 by looking up each byte in a table and appending its encoded form
 * in order.
 */
#include "platform/cp437.h"

namespace vorn {

std::string Cp437ToUtf8(std::uint8_t byte) {
  const Utf8Bytes utf8 = Utf8Of(kCp437ToUnicode[byte]);
  return std::string(utf8.bytes.data(), utf8.length);
}

std::string Cp437TextToUtf8(std::string_view cp437) {
  std::string utf8;
  for (const char ch : cp437) utf8 += Cp437ToUtf8(static_cast<std::uint8_t>(ch));
  return utf8;
}

}  // namespace vorn
