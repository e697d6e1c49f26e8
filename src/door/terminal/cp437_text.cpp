// The definitions of what cp437_text.h declares.
#include "door/terminal/cp437_text.h"

#include <algorithm>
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

std::uint8_t UpCaseAccented(std::uint8_t ch) {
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

bool IsBlank(std::uint8_t ch) { return ch == 0 || ch == 9 || ch == 32 || ch == 255; }

namespace {
std::string_view WithoutBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(static_cast<std::uint8_t>(text[first]))) ++first;
  while (last > first && IsBlank(static_cast<std::uint8_t>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}
}  // namespace

std::string TrimBlanks(std::string_view text) { return std::string(WithoutBlanks(text)); }

bool ParseInteger(std::string_view text, std::int32_t& value) {
  // Markup codes parse a number per code: no copy of the text.
  const std::string_view trimmed = WithoutBlanks(text);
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
    if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
      return false;
    }
  }
  if (negative) magnitude = -magnitude;
  if (magnitude > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(magnitude);
  return true;
}

std::int32_t ToInteger(std::string_view text) {
  std::int32_t value = 0;
  if (!ParseInteger(text, value)) return 0;
  return value;
}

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

std::string ToDecimal(std::int32_t value) {
  if (value <= 0) return "0";
  return std::to_string(value);
}

// A directory written the Linux way ("/srv/bbs/RA") joins with a slash, so
// the names built from it and shown in messages read as the sysop wrote them;
// a DOS directory keeps its backslash.
std::string AddBackslash(std::string_view text) {
  std::string result = TrimBlanks(text);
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
  if (!std::isfinite(value)) value = 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

namespace {

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// One step of long division: the next decimal digit of rest / divisor, with
// rest left as the new remainder. rest < divisor <= 2^63, so ten additions of
// rest, each taken back below the divisor, never overflow.
char NextDigit(std::uint64_t& rest, std::uint64_t divisor) {
  std::uint64_t sum = 0;
  char digit = '0';
  for (int step = 0; step < 10; ++step) {
    sum += rest;
    if (sum >= divisor) {
      sum -= divisor;
      ++digit;
    }
  }
  rest = sum;
  return digit;
}

// Adds one to the last digit of a decimal digit string, carrying leftwards.
void AddOneToLastDigit(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string ShareText(std::int64_t count, std::int64_t divisor) {
  if (count == 0 || divisor == 0) return "0.00";
  const std::uint64_t magnitude = Magnitude(count);
  const std::uint64_t base = Magnitude(divisor);
  std::uint64_t rest = magnitude % base;
  // The quotient's whole part, then two digits for the per cent and two
  // decimals: the share in hundredths, cut; what rest holds decides rounding.
  std::string digits = std::to_string(magnitude / base);
  for (int place = 0; place < 4; ++place) digits += NextDigit(rest, base);
  if (rest >= base - rest) AddOneToLastDigit(digits);  // half or more rounds away from zero
  const std::size_t firstKept = std::min(digits.find_first_not_of('0'), digits.size() - 3);
  std::string text = digits.substr(firstKept, digits.size() - 2 - firstKept) + "." +
                     digits.substr(digits.size() - 2);
  const bool negative = (count < 0) != (divisor < 0);
  return negative && text != "0.00" ? "-" + text : text;
}

bool ShareBelowTen(std::int64_t count, std::int64_t divisor) {
  if (count == 0 || divisor == 0 || (count < 0) != (divisor < 0)) return true;
  // count / divisor x 100 < 10 exactly when count x 10 < divisor.
  return Magnitude(count) <= (Magnitude(divisor) - 1) / 10;
}

std::string Capped(std::string_view text, std::size_t capacity) {
  return std::string(text.substr(0, capacity));
}

}  // namespace vorn
