// The calendar of the history and the trends drawn from it.
#include "report/trends.h"

#include <gtest/gtest.h>

#include "report/calendar.h"
#include "report/report_html.h"

namespace vorn {
namespace {

TEST(CalendarTest, DayNumbersRoundTripAcrossLeapDaysAndCenturies) {
  EXPECT_EQ(DayNumber(Date{1970, 1, 1}), 0);
  // Worked out: the 57 years from 1970 to 2026 have 57 * 365 = 20805 days and 14 leap days, which
  // makes 20819 for 1 January and 20820 for the 2nd.
  EXPECT_EQ(DayNumber(Date{2027, 1, 2}), 20820);
  // The day before the epoch has the number -1, so the way back must also work below zero.
  for (const Date& date : {Date{2000, 2, 29}, Date{1900, 3, 1}, Date{2024, 12, 31},
                           Date{2100, 2, 28}, Date{1969, 12, 31}}) {
    const Date back = DateOfDayNumber(DayNumber(date));
    EXPECT_EQ(IsoDateText(back), IsoDateText(date));
  }
  // 2000 divides by 400 and has a 29 February, so the step is two days. 1900 divides by 100 but
  // not by 400 and has none, so it is one.
  EXPECT_EQ(DayNumber(Date{2000, 3, 1}) - DayNumber(Date{2000, 2, 28}), 2);
  EXPECT_EQ(DayNumber(Date{1900, 3, 1}) - DayNumber(Date{1900, 2, 28}), 1);
}

TEST(CalendarTest, DatesAreWrittenOut) {
  EXPECT_EQ(LongDateText(Date{2027, 1, 2}), "Saturday 2 January 2027");
  EXPECT_EQ(LongDateText(Date{2026, 11, 24}), "Tuesday 24 November 2026");
  EXPECT_EQ(LongDateText(Date{2024, 2, 29}), "Thursday 29 February 2024");
  Date date;
  EXPECT_TRUE(ParseIsoDate("2024-02-29", date));
  // In order: a leap day in a common year, a month past 12, a month of one digit, a character
  // after the date, and a letter in the year.
  for (const char* bad : {"2023-02-29", "2027-13-01", "2027-1-02", "2027-01-02x", "20a7-01-02"})
    EXPECT_FALSE(ParseIsoDate(bad, date)) << bad;
}

TEST(CalendarTest, NumbersAreGroupedInThousands) {
  // The values sit on both sides of the first comma, and the sign of -1234 must not count as a
  // digit.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},          {999, "999"},       {1000, "1,000"}, {202258549, "202,258,549"},
      {-1234, "-1,234"}, {100000, "100,000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(GroupedNumber(value), text);
}

// Total calls and messages are fixed multiples of the users, so each change has its own expected
// value. All calls fall in the hour of the day number modulo 24: the 5th uses hour 5 and the 31st
// hour 7.
DayFigures Day(const Date& day, std::int64_t users, std::int64_t callers) {
  DayFigures figures;
  figures.day = day;
  figures.users = users;
  figures.totalCalls = users * 10;
  figures.messages = users * 2;
  figures.callers = callers;
  figures.callersByHour[static_cast<std::size_t>(day.day % 24)] = callers;
  return figures;
}

// Twelve months back across a new year; the change measured from the
// oldest day of the 30 before today that has figures.
TEST(TrendsTest, MonthsRunBackOverTheYearAndTheChangeIsFromTheOldestOfThirtyDays) {
  const Date today{2027, 1, 2};
  BoardHistory history;
  history.firstDay = Date{2026, 2, 3};
  history.daysRecorded = 5;
  history.days = {Day(Date{2026, 2, 3}, 10, 1), Day(Date{2026, 12, 5}, 20, 2),
                  Day(Date{2026, 12, 31}, 25, 3), Day(Date{2027, 1, 1}, 28, 4),
                  Day(Date{2027, 1, 2}, 30, 5)};
  const Trends trends = ComputeTrends(history, today);
  EXPECT_TRUE(trends.hasPast);
  EXPECT_EQ(IsoDateText(trends.monthsFrom), "2026-02-01");
  EXPECT_EQ(trends.months.front().month, 2);
  EXPECT_EQ(trends.months.front().calls, 1);
  // The twelve months end with today's, so index 0 is February 2026, 10 is December and 11 is
  // January. December adds 2 and 3 calls, January 4 and 5. July, at index 5, has no recorded day
  // and stays unknown instead of 0.
  EXPECT_EQ(trends.months[10].calls, 5);  // December
  EXPECT_EQ(trends.months[10].daysRecorded, 2);
  EXPECT_EQ(trends.months[11].calls, 9);  // January
  EXPECT_FALSE(trends.months[5].calls);
  // The daily row ends with today: 28 days from 4 to 31 December and two of January make 30. A day
  // without figures keeps its place but has no calls.
  EXPECT_EQ(IsoDateText(trends.days.front().day), "2026-12-04");
  EXPECT_FALSE(trends.days.front().calls);
  EXPECT_EQ(trends.days[1].calls, 2);
  EXPECT_EQ(trends.days.back().calls, 5);
  EXPECT_EQ(trends.callsByHour[5], 2);
  EXPECT_EQ(trends.callsByHour[2], 5);
  EXPECT_EQ(trends.users.size(), 5u);
  ASSERT_TRUE(trends.change);
  // 3 February is older but lies outside the thirty days, so 5 December is the base: 30 - 20
  // users, 300 - 200 calls and 60 - 40 messages.
  EXPECT_EQ(IsoDateText(trends.change->since), "2026-12-05");
  EXPECT_EQ(trends.change->users, 10);
  EXPECT_EQ(trends.change->totalCalls, 100);
  EXPECT_EQ(trends.change->messages, 20);
}

// Today's own figures are no past. The change is then missing altogether and is not given as zero.
TEST(TrendsTest, OnlyTodayIsNoPastAndNoChange) {
  const Date today{2027, 1, 2};
  BoardHistory history;
  history.days = {Day(today, 30, 5)};
  const Trends trends = ComputeTrends(history, today);
  EXPECT_FALSE(trends.hasPast);
  EXPECT_FALSE(trends.change);
}

}  // namespace
}  // namespace vorn
