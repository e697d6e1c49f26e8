// Days of the board's calendar for its history: each date as a count of
// days, so the days between two dates and the weekday are plain
// arithmetic, and the texts the page and the JSON write them in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/date.h"

namespace vorn {

// Days since 1 January 1970 of the proleptic Gregorian calendar.
std::int64_t DayNumber(const Date& date);
Date DateOfDayNumber(std::int64_t days);

// "2027-01-02", and the date it names; false for any other text or a day the
// month does not have.
std::string IsoDateText(const Date& date);
bool ParseIsoDate(std::string_view text, Date& date);

// "Saturday 2 January 2027"
std::string LongDateText(const Date& date);
// "2 January", and "January 2027".
std::string DayAndMonthText(const Date& date);
std::string MonthAndYearText(int year, int month);
// "Jan"
std::string ShortMonthName(int month);

}  // namespace vorn
