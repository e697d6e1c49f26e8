// A calendar date as the door reads it from the clock once at start-up, and
// the day numbers some hosts store dates as.
#pragma once

#include <cstdint>

namespace vorn {

struct Date {
  std::uint16_t year = 0;   // four digits
  std::uint16_t month = 0;  // 1..12
  std::uint16_t day = 0;    // 1..31
};

// A full calendar date in the proleptic Gregorian calendar, any year.
struct CalendarDate {
  std::int64_t year = 0;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

// Division rounding toward minus infinity, for day counts before an epoch.
constexpr std::int64_t FloorDivide(std::int64_t dividend, std::int64_t divisor) {
  const std::int64_t quotient = dividend / divisor;
  return quotient * divisor > dividend ? quotient - 1 : quotient;
}

// The Julian day number of a date (2451545 for 1 January 2000) and back,
// by the integer forms of the Gregorian calendar's rules.
constexpr std::int64_t JulianDayNumber(const CalendarDate& date) {
  const std::int64_t shift = (14 - date.month) / 12;
  const std::int64_t year = date.year + 4800 - shift;
  const std::int64_t month = date.month + 12 * shift - 3;
  return date.day + (153 * month + 2) / 5 + 365 * year + FloorDivide(year, 4) -
         FloorDivide(year, 100) + FloorDivide(year, 400) - 32045;
}

constexpr CalendarDate DateOfJulianDay(std::int64_t julianDay) {
  const std::int64_t a = julianDay + 32044;
  const std::int64_t b = FloorDivide(4 * a + 3, 146097);
  const std::int64_t c = a - FloorDivide(146097 * b, 4);
  const std::int64_t d = FloorDivide(4 * c + 3, 1461);
  const std::int64_t e = c - FloorDivide(1461 * d, 4);
  const std::int64_t m = (5 * e + 2) / 153;
  return {.year = 100 * b + d - 4800 + m / 10,
          .month = static_cast<int>(m + 3 - 12 * (m / 10)),
          .day = static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

}  // namespace vorn
