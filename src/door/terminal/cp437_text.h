// The door kit's string operations on CP437 byte strings, and the number
// formats the screens use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The capital of an accented lower-case letter of CP437, the byte itself
// for any other byte from 0x80.
std::uint8_t UpCaseAccented(std::uint8_t ch);
// "a".."z" and the accented lower-case letters of CP437 that have capitals;
// ASCII inline, since the markup expander upper-cases every byte of a code.
inline std::uint8_t UpCaseChar(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  return ch < 0x80 ? ch : UpCaseAccented(ch);
}
std::string UpperCase(std::string_view text);
// Removes leading and trailing bytes 0, 9, 32 and 255.
std::string TrimBlanks(std::string_view text);
bool IsBlank(std::uint8_t ch);
// The trimmed text as a signed 32-bit decimal with optional sign; 0 when it is
// not a valid number (the empty text included).
std::int32_t ToInteger(std::string_view text);
// The same, telling whether the text was a valid number.
bool ParseInteger(std::string_view text, std::int32_t& value);
// Every hexadecimal digit of the upper-cased text shifts in; others are skipped.
std::uint8_t HexToByte(std::string_view text);
// Decimal without leading zeros; 0 and negative values give "0".
std::string ToDecimal(std::int32_t value);
// Trimmed, with a separator appended unless empty or ending in ":", "\" or
// "/": a slash for a directory holding slashes and no backslash, else a
// backslash.
std::string AddBackslash(std::string_view text);
// The last byte, 0 for an empty string.
std::uint8_t LastChar(std::string_view text);
std::string CharString(char ch, int count);
std::string PadLeft(std::string_view text, int width, char fill = ' ');

// A signed number in decimal, as Write(n) gives it.
std::string Decimal(std::int64_t value);
// The number right-aligned in width, growing when wider (Write(n:width)).
std::string RightAligned(std::int64_t value, int width);
// Two decimals, no leading blanks (Write(r:0:2)); NaN and infinities give 0.00.
std::string Fixed2(double value);
// count / divisor x 100 with two decimals, rounded half away from zero on the
// exact quotient (1 of 32 is 3.13); 0.00 when the divisor is 0.
std::string ShareText(std::int64_t count, std::int64_t divisor);
// Whether that share is below 10, before rounding: such a share gets one
// extra leading blank in the screens' columns.
bool ShareBelowTen(std::int64_t count, std::int64_t divisor);
// Pascal string semantics: at most capacity bytes are kept.
std::string Capped(std::string_view text, std::size_t capacity);

// Text taken from a data file, written so that it shows as stored and never
// acts: a backquote doubled (the markup shows it once) and every control byte
// as a blank, so no markup, AVATAR, ANSI or ^A/^K/^W code inside a name or a
// remote system's name can move, clear, pause or hang up the caller's line.
inline std::string LiteralText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char ch : text) {
    if (ch == '`')
      shown += "``";
    else if (static_cast<unsigned char>(ch) < 32)
      shown += ' ';
    else
      shown += ch;
  }
  return shown;
}

}  // namespace vorn
