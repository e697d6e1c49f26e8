/*
 * Turns CP437 text into upper-case, trimmed, padded or cut copies, and converts between numbers
 * and their text. The functions share no state beyond a constant case table, so they can be called
 * in any order, and the text results are new strings that leave the input as it was. Number
 * parsing runs in layers: ToInteger relies on ParseInteger, which first strips the ends with
 * TrimBlanks. Malformed input leads to a plain value such as 0 or to a false return, not to an
 * exception.
 */
#include "door/terminal/strings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorn {

namespace {
struct CaseMapping {
  std::uint8_t lower;
  std::uint8_t upper;
};
// The CP437 letters with both forms that the door upper-cases.
constexpr std::array<CaseMapping, 8> kAccentedCapitals{{{0x81, 0x9A},
                                                        {0x82, 0x90},
                                                        {0x84, 0x8E},
                                                        {0x86, 0x8F},
                                                        {0x87, 0x80},
                                                        {0x91, 0x92},
                                                        {0x94, 0x99},
                                                        {0xA4, 0xA5}}};
}  // namespace

// A byte with no entry in the table comes back unchanged, so digits, signs and box-drawing
// characters pass through; 0x81 becomes 0x9A.
std::uint8_t UpCaseChar(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  for (const auto& mapping : kAccentedCapitals) {
    if (mapping.lower == ch) return mapping.upper;
  }
  return ch;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (auto& ch : result) ch = static_cast<char>(UpCaseChar(static_cast<std::uint8_t>(ch)));
  return result;
}

// NUL, tab, space and 255 (the CP437 hard space) count as blank. CR and LF do not, so a line end
// left on a text survives TrimBlanks.
bool IsBlank(std::uint8_t ch) { return ch == 0 || ch == 9 || ch == 32 || ch == 255; }

std::string TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(static_cast<std::uint8_t>(text[first]))) ++first;
  while (last > first && IsBlank(static_cast<std::uint8_t>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

bool ParseInteger(std::string_view text, std::int32_t& value) {
  const std::string trimmed = TrimBlanks(text);
  // Set before any check, so each failing return leaves the caller with 0.
  value = 0;
  std::size_t position = 0;
  bool negative = false;
  if (position < trimmed.size() && (trimmed[position] == '+' || trimmed[position] == '-')) {
    negative = trimmed[position] == '-';
    ++position;
  }
  if (position >= trimmed.size()) return false;
  std::int64_t magnitude = 0;
  for (; position < trimmed.size(); ++position) {
    const char ch = trimmed[position];
    if (ch < '0' || ch > '9') return false;
    magnitude = magnitude * 10 + (ch - '0');
    // The limit is one above the largest int32, so that "-2147483648" gets through. Testing after
    // each digit also keeps the 64-bit sum from overflowing on long input.
    if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
      return false;
    }
  }
  if (negative) magnitude = -magnitude;
  // Without a minus sign 2147483648 passes the loop and is turned down here.
  if (magnitude > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(magnitude);
  return true;
}

std::int32_t ToInteger(std::string_view text) {
  std::int32_t value = 0;
  if (!ParseInteger(text, value)) return 0;
  return value;
}

// Characters that are not hex digits are skipped, so "$1F" gives 31. Only the last two digits
// count, because the cast drops the higher bits: "123" gives 0x23.
std::uint8_t HexToByte(std::string_view text) {
  std::uint8_t value = 0;
  for (const char raw : text) {
    const std::uint8_t ch = UpCaseChar(static_cast<std::uint8_t>(raw));
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (digit < 0) continue;
    value = static_cast<std::uint8_t>(value * 16 + digit);
  }
  return value;
}

// Negative values also give "0"; Decimal keeps the sign.
std::string ToDecimal(std::int32_t value) {
  if (value <= 0) return "0";
  return std::to_string(value);
}

// A directory written the Linux way ("/srv/bbs/RA") joins with a slash, so
// the names built from it and shown in messages read as the sysop wrote them;
// a DOS directory keeps its backslash.
std::string AddBackslash(std::string_view text) {
  std::string result = TrimBlanks(text);
  // An empty text must stay empty, since a lone separator would name the root. "C:" stays too, as
  // it means the drive's current directory.
  if (result.empty() || result.back() == ':' || result.back() == '\\' || result.back() == '/')
    return result;
  const bool linuxStyle =
      result.find('/') != std::string::npos && result.find('\\') == std::string::npos;
  result += linuxStyle ? '/' : '\\';
  return result;
}

std::uint8_t LastChar(std::string_view text) {
  return text.empty() ? 0 : static_cast<std::uint8_t>(text.back());
}

std::string CharString(char ch, int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), ch) : std::string();
}

std::string PadLeft(std::string_view text, int width, char fill) {
  std::string result(text);
  // The signed comparison makes a negative width add nothing. Longer text is returned whole, not
  // cut.
  if (static_cast<int>(result.size()) < width) {
    result.insert(0, static_cast<std::size_t>(width) - result.size(), fill);
  }
  return result;
}

std::string Decimal(std::int64_t value) { return std::to_string(value); }

std::string RightAligned(std::int64_t value, int width) {
  return PadLeft(std::to_string(value), width);
}

std::string Fixed2(double value) {
  // NaN and the infinities would print as words; they become "0.00".
  if (!std::isfinite(value)) value = 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

double Percentage(double count, double divisor) {
  if (divisor == 0.0) return 0.0;
  return count / divisor * 100.0;
}

std::string Capped(std::string_view text, std::size_t capacity) {
  return std::string(text.substr(0, capacity));
}

}  // namespace vorn
