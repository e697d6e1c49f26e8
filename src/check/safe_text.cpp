// The definitions of what safe_text.h declares.
#include "check/safe_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace vorn {

namespace {

// DEL lies outside the 0 to 31 run, so ShownCp437 tests for it on its own; in IsControl it opens
// the span that ends at 0x9F with the C1 controls.
constexpr std::uint8_t kDelete = 0x7F;

std::string Escaped(std::uint8_t byte) {
  constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

// The length of the valid UTF-8 character at the start of text (its
// shortest form, no surrogates, at most U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view text, char32_t& character) {
  // Text must not be empty, since byte(0) is read before any size test. The cast keeps bytes from
  // 0x80 up from turning negative.
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    character = lead & 0x1F;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    character = lead & 0x0F;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    character = lead & 0x07;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byte(index) & 0x3F);
  }
  // Refuses longer forms than needed: C0 AF decodes to 0x2F, below the 0x80 a two-byte form must
  // reach.
  if (character < lowest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    return 0;
  return length;
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= kDelete && character < 0xA0);
}

}  // namespace

std::string ShownCp437(std::string_view text) {
  std::string shown;
  for (const char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    shown += byte < 0x20 || byte == kDelete ? Escaped(byte) : Cp437ToUtf8(byte);
  }
  return shown;
}

std::string ShownPath(std::string_view path) {
  std::string shown;
  while (!path.empty()) {
    char32_t character = 0;
    const std::size_t length = Utf8Length(path, character);
    // Drops one byte only, so a valid character right after a stray byte is still decoded.
    if (length == 0) {
      shown += Escaped(static_cast<std::uint8_t>(path[0]));
      path.remove_prefix(1);
      continue;
    }
    for (std::size_t index = 0; index < length; ++index) {
      const auto byte = static_cast<std::uint8_t>(path[index]);
      // The test is on the whole character, the escape on each byte: U+009B, stored as C2 9B, is
      // written \xc2\x9b.
      shown += IsControl(character) ? Escaped(byte) : std::string(1, path[index]);
    }
    path.remove_prefix(length);
  }
  return shown;
}

}  // namespace vorn
