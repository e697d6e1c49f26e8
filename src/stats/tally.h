// Counting one user into the compiled statistics, apart from where the
// records come from and what the screen shows meanwhile: the door's scan
// feeds it USERS.BBS while it draws its progress, and any other reader of the
// user base gets the same figures from the same records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/compiled_stats.h"
#include "app/date.h"
#include "app/stats_config.h"
#include "board/user_record.h"
#include "stats/row_lanes.h"

namespace vorn {

// The range tables laid out for counting: downloads and uploads both take
// the kilobyte table.
struct RangeLanes {
  RowLanes messages;
  RowLanes calls;
  RowLanes kilobytes;
};

RangeLanes RangeLanesFor(const RangeTables& ranges);

// The age bands, by the years between the two-digit birth year and today's.
inline constexpr InclusiveRows kAgeBands{{{0, 10},
                                          {11, 15},
                                          {16, 20},
                                          {21, 25},
                                          {26, 30},
                                          {31, 35},
                                          {36, 40},
                                          {41, 45},
                                          {46, 50},
                                          {51, 60},
                                          {61, 100}}};

// Band i holds i - 1 months since the last call, the last one 10 to 12: the
// lower bound counts, the upper one does not.
struct HalfOpenBand {
  std::int32_t lower = 0;
  std::int32_t upperExcluded = 0;
};
inline constexpr std::array<HalfOpenBand, stats_config::kRangeRows> kLastCallBands{
    {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 13}}};

// A two-digit field of a date reads as 00 to 99; a character that is not a
// digit reads as 0.
inline constexpr std::size_t kTwoDigitValues = 100;
inline constexpr std::uint8_t kNoBand = stats_config::kRangeRows;

// The band, 0 to 10, of every two-digit value for one date: the age band of
// each birth year and the band of the months since a last call in each
// month; kNoBand for a value in no band. Neither list's bands overlap, so a
// value falls into one band at most, and a user's two bands are looked up
// instead of testing eleven bands each.
struct DateBands {
  std::array<std::uint8_t, kTwoDigitValues> ageBand{};
  std::array<std::uint8_t, kTwoDigitValues> lastCallBand{};
};

DateBands DateBandsFor(Date today);

// Everything the count reads besides the user, taken once for a whole pass.
struct TallyRules {
  RangeLanes ranges;
  std::array<std::string, stats_config::kExcludedNameCount> excludedNames;
  DateBands bands;
};

TallyRules TallyRulesFor(const StatsConfig& config, const RangeTables& ranges, Date today);

// Every user counts in the total; one whose name is excluded counts nowhere
// else.
void Tally(CompiledStats& stats, const TallyRules& rules, const UserRecord& user);

// The age band from the two-digit birth year, and the band of months since
// the last call; each changes only its own bins.
void CountAgeBand(CompiledStats& stats, const DateBands& bands, const UserRecord& user);
void CountLastCallBand(CompiledStats& stats, const DateBands& bands, const UserRecord& user);

}  // namespace vorn
