// The definitions of what trends.h declares.
#include "report/trends.h"

#include "report/calendar.h"

namespace vorn {

namespace {

Date FirstOfMonthsBefore(const Date& today, int months) {
  int year = today.year;
  // Worked out in int so that the month may drop below 1 before the loop carries it into earlier
  // years: 11 months before March 2026 is month -8, which becomes 4 with the year 2025, so the
  // result is 1 April 2025.
  int month = today.month - months;
  while (month < 1) {
    month += 12;
    --year;
  }
  return Date{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month), 1};
}

// A missing figure on either day gives no difference, rather than counting as zero and showing a
// false jump. The result is negative when the figure fell.
std::optional<std::int64_t> Difference(const std::optional<std::int64_t>& now,
                                       const std::optional<std::int64_t>& then) {
  if (!now || !then) return std::nullopt;
  return *now - *then;
}

}  // namespace

Date TrendsFrom(const Date& today) {
  const Date monthsFrom = FirstOfMonthsBefore(today, kTrendMonths - 1);
  // Reaches one day further back than the 30 days charted, because the change compares today with
  // a day up to 30 days before it.
  const Date daysFrom = DateOfDayNumber(DayNumber(today) - kTrendDays);
  return DayNumber(daysFrom) < DayNumber(monthsFrom) ? daysFrom : monthsFrom;
}

Trends ComputeTrends(const BoardHistory& history, const Date& today) {
  Trends trends;
  trends.today = today;
  trends.firstDay = history.firstDay;
  trends.daysRecorded = history.daysRecorded;
  const std::int64_t todayNumber = DayNumber(today);
  // Today is one of the 30 days, so the first lies 29 days back.
  const std::int64_t firstTrendDay = todayNumber - (kTrendDays - 1);
  for (int index = 0; index < kTrendDays; ++index)
    trends.days[static_cast<std::size_t>(index)].day = DateOfDayNumber(firstTrendDay + index);
  trends.monthsFrom = FirstOfMonthsBefore(today, kTrendMonths - 1);
  for (int index = 0; index < kTrendMonths; ++index) {
    const Date first = FirstOfMonthsBefore(today, kTrendMonths - 1 - index);
    trends.months[static_cast<std::size_t>(index)].year = first.year;
    trends.months[static_cast<std::size_t>(index)].month = first.month;
  }
  const std::int64_t monthsFromNumber = DayNumber(trends.monthsFrom);

  const DayFigures* todays = nullptr;
  const DayFigures* earliest = nullptr;  // of the 30 days before today
  for (const DayFigures& figures : history.days) {
    const std::int64_t number = DayNumber(figures.day);
    // A day after today would index past the end of the days array below.
    if (number > todayNumber) continue;
    if (number < todayNumber) trends.hasPast = true;
    if (number == todayNumber) todays = &figures;
    // A day from the host's own history has none of the headline figures.
    const bool headline = figures.users || figures.totalCalls || figures.messages;
    // The first match is kept, so history.days has to run from oldest to newest for this to be the
    // earliest day.
    if (number >= todayNumber - kTrendDays && number < todayNumber && earliest == nullptr &&
        headline)
      earliest = &figures;
    if (number >= firstTrendDay) {
      trends.days[static_cast<std::size_t>(number - firstTrendDay)].calls = figures.callers;
      for (std::size_t hour = 0; hour < trends.callsByHour.size(); ++hour)
        trends.callsByHour[hour] += figures.callersByHour[hour];
    }
    if (number >= monthsFromNumber) {
      // Counts months from the first one shown: with monthsFrom in April 2025, a day in February
      // 2026 gives 12 - 2 = 10.
      const int monthIndex = (figures.day.year - trends.monthsFrom.year) * 12 +
                             (figures.day.month - trends.monthsFrom.month);
      MonthCalls& month = trends.months[static_cast<std::size_t>(monthIndex)];
      if (figures.callers) {
        // The first day with callers turns the month's missing total into a number; a month
        // without such a day keeps none.
        month.calls = month.calls.value_or(0) + *figures.callers;
        ++month.daysRecorded;
      }
      if (figures.users) trends.users.push_back({figures.day, *figures.users});
    }
  }
  if (todays != nullptr && earliest != nullptr) {
    trends.change = FigureChange{earliest->day, Difference(todays->users, earliest->users),
                                 Difference(todays->totalCalls, earliest->totalCalls),
                                 Difference(todays->messages, earliest->messages)};
  }
  return trends;
}

}  // namespace vorn
