// The board's figures over time: an SQLite database of one row a day for
// each board, kept by vorn-report's --history option. The last run of a day
// replaces that day's figures, so a run every ten minutes keeps one row a
// day; runs at the same time take turns through the database's own lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/date.h"

namespace vorn {

// Why the history could not be kept: a sentence naming the file.
struct HistoryFailure {
  std::string message;
};

// One day's figures of a board, as the day's last run found them. A figure
// the board does not keep is none.
struct DayFigures {
  Date day;                  // the board's local date
  std::int64_t madeUtc = 0;  // when they were made, in seconds since 1970 UTC
  std::optional<std::int64_t> users;
  std::optional<std::int64_t> totalCalls;
  std::optional<std::int64_t> messages;
  std::optional<std::int64_t> maleUsers;
  std::optional<std::int64_t> femaleUsers;
  std::optional<std::int64_t> unknownSexUsers;
  std::optional<std::int64_t> callers;  // the day's callers
  // The day's callers by the hour they logged on, 0 to 23.
  std::array<std::int64_t, 24> callersByHour{};
  std::optional<std::int64_t> mailSessionsIn;
  std::optional<std::int64_t> mailSessionsOut;
  std::optional<std::int64_t> downloadKilobytes;
  std::optional<std::int64_t> downloadFiles;
  std::optional<std::int64_t> uploadKilobytes;
  std::optional<std::int64_t> uploadFiles;
};

// What the database holds of a board from a day on, oldest first, and the
// first day it holds of the board at all.
struct BoardHistory {
  std::vector<DayFigures> days;
  std::optional<Date> firstDay;
  std::int64_t daysRecorded = 0;
};

// Records the day's figures of the board named `board` in the database at
// `path` (made when missing or empty) and returns what the database then
// holds of it from `from` on, both in one transaction. A file that is not
// a sound history database of this program is refused, and left as it
// was; throws HistoryFailure.
BoardHistory RecordDay(const std::string& path, const std::string& board, const DayFigures& today,
                       const Date& from);

}  // namespace vorn
