// The definitions of what cp437.h declares.
#include "platform/cp437.h"

namespace vorn {

// Converts between CP437 bytes and UTF-8, with kCp437ToUnicode as the one table for both
// directions. Towards UTF-8 each byte is looked up directly; back, DecodeUtf8 takes one character
// off the text and Cp437ByteOf searches the table for it.
std::string Cp437ToUtf8(std::uint8_t byte) {
  const Utf8Bytes utf8 = Utf8Of(kCp437ToUnicode[byte]);
  return std::string(utf8.bytes.data(), utf8.length);
}

std::string Cp437TextToUtf8(std::string_view cp437) {
  std::string utf8;
  for (const char ch : cp437) utf8 += Cp437ToUtf8(static_cast<std::uint8_t>(ch));
  return utf8;
}

std::optional<std::uint8_t> Cp437ByteOf(char32_t character) {
  // Only the upper half is searched; Utf8TextToCp437 copies codes below 0x80 itself.
  for (std::size_t byte = 0x80; byte < kCp437ToUnicode.size(); ++byte) {
    if (kCp437ToUnicode[byte] == character) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

// A length of 0 means empty or malformed text.
Utf8Character DecodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  char32_t code = 0;
  // The smallest code that needs this length; a lower one is an overlong form, such as C0 80 for
  // 0.
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1Fu;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0Fu;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07u;
    lowest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) return {};
    // Each further byte adds six bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9.
    code = (code << 6) | (byte(index) & 0x3Fu);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {length, code};
}

std::string Utf8TextToCp437(std::string_view utf8) {
  constexpr char kNoGlyph = '?';
  std::string cp437;
  cp437.reserve(utf8.size());
  while (!utf8.empty()) {
    const Utf8Character character = DecodeUtf8(utf8);
    if (character.length == 0) {
      cp437 += kNoGlyph;
      // Skipping a single byte lets decoding resume at the next good character; a cut-off E2 82
      // gives two question marks.
      utf8.remove_prefix(1);
      continue;
    }
    if (character.code < 0x80) {
      cp437 += static_cast<char>(character.code);
    } else {
      cp437 += static_cast<char>(Cp437ByteOf(character.code).value_or(kNoGlyph));
    }
    utf8.remove_prefix(character.length);
  }
  return cp437;
}

}  // namespace vorn
