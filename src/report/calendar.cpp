// The definitions of what calendar.h declares.
#include "report/calendar.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace vorn {

namespace {

// Converts dates to and from day counts where 1 January 1970 is 0, and checks and writes dates as
// text. DayNumber and DateOfDayNumber undo each other through the same constants, so a change to
// one needs its match in the other. Months run from 1 to 12, and the name and length lookups index
// by month - 1, so a month must be in that range before it reaches them.
constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// 1 January 1970 was a Thursday.
constexpr std::array<std::string_view, 7> kWeekdaysFromThursday{
    "Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::string_view MonthName(int month) { return kMonthNames[static_cast<std::size_t>(month - 1)]; }

}  // namespace

// The civil-from-days arithmetic counts years from 1 March, so that the
// leap day is the last day of its year.
std::int64_t DayNumber(const Date& date) {
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  // Integer division truncates toward zero, so a negative year is first moved down by 399 to round
  // toward the earlier era.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t month = date.month;
  // March counts as month 0, and (153 * m + 2) / 5 gives the days before month m: 31 for April,
  // 306 for January.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1 January 1970, era 4 and day 135080 of it make
  // 719468, which the subtraction brings to 0.
  return era * 146097 + dayOfEra - 719468;
}

Date DateOfDayNumber(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year: the era's last day, 146096,
  // becomes 145999 and so year 399, not 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  // Shifted months 10 and 11 are January and February, which belong to the next calendar year;
  // hence the 1 added below.
  const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return Date{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
              static_cast<std::uint16_t>(day)};
}

std::string IsoDateText(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

bool ParseIsoDate(std::string_view text, Date& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto digits = [&](std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t index = from; index < from + count; ++index) {
      if (text[index] < '0' || text[index] > '9') return false;
      value = value * 10 + (text[index] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0;
  if (!digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day)) return false;
  // The month is checked before DaysInMonth indexes with it. 2023-02-29 is refused, and date stays
  // untouched on every refusal.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  date = Date{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
              static_cast<std::uint16_t>(day)};
  return true;
}

std::string LongDateText(const Date& date) {
  const std::int64_t days = DayNumber(date);
  // The remainder of a negative count is negative, so 7 is added: day -1 gives 6, Wednesday.
  const std::int64_t weekday = ((days % 7) + 7) % 7;
  return std::string(kWeekdaysFromThursday[static_cast<std::size_t>(weekday)]) + " " +
         DayAndMonthText(date) + " " + std::to_string(date.year);
}

std::string DayAndMonthText(const Date& date) {
  return std::to_string(date.day) + " " + std::string(MonthName(date.month));
}

std::string MonthAndYearText(int year, int month) {
  return std::string(MonthName(month)) + " " + std::to_string(year);
}

std::string ShortMonthName(int month) { return std::string(MonthName(month).substr(0, 3)); }

}  // namespace vorn
