// The board's figures over time, as the page and the JSON show them: calls
// per day over the last 30 days and per month over the last 12, the users
// of each day of those months, calls by the hour over the 30 days, and the
// change of the headline figures over the 30 days.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/date.h"
#include "report/history_store.h"

namespace vorn {

constexpr int kTrendDays = 30;
constexpr int kTrendMonths = 12;

struct DayCalls {
  Date day;
  std::optional<std::int64_t> calls;  // none for a day with no figures
};

struct MonthCalls {
  int year = 0;
  int month = 0;
  std::optional<std::int64_t> calls;  // none for a month with no day of figures
  int daysRecorded = 0;
};

struct UsersOnDay {
  Date day;
  std::int64_t users = 0;
};

// Today's figures against those of an earlier day.
struct FigureChange {
  Date since;
  std::optional<std::int64_t> users;
  std::optional<std::int64_t> totalCalls;
  std::optional<std::int64_t> messages;
};

struct Trends {
  Date today;
  std::optional<Date> firstDay;  // the first day the history holds
  std::int64_t daysRecorded = 0;
  // Whether the history holds a day before today: without one there is no
  // trend to show yet.
  bool hasPast = false;
  std::array<DayCalls, kTrendDays> days{};  // oldest first, today last
  std::array<MonthCalls, kTrendMonths> months{};
  Date monthsFrom;                             // the first day of the first month
  std::vector<UsersOnDay> users;               // the days of the months with a user count
  std::array<std::int64_t, 24> callsByHour{};  // over the 30 days
  std::optional<FigureChange> change;          // from the oldest day of the 30 before today
  // The first day of the host's own daily history the trends took days from.
  std::optional<Date> hostHistoryFrom;
};

// The first day the trends need of the history.
Date TrendsFrom(const Date& today);

Trends ComputeTrends(const BoardHistory& history, const Date& today);

}  // namespace vorn
