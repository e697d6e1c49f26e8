// Counting one user into the compiled statistics, apart from where the
// records come from and what the screen shows meanwhile: the door's scan
// feeds it USERS.BBS while it draws its progress, and any other reader of the
// user base gets the same figures from the same records.
#pragma once

#include <array>
#include <string>

#include "app/compiled_stats.h"
#include "app/date.h"
#include "app/stats_config.h"
#include "stats/user_record.h"

namespace vorn {

// Everything the count reads besides the user, taken once for a whole pass.
struct TallyRules {
  RangeTables ranges;
  std::array<std::string, stats_config::kExcludedNameCount> excludedNames;
  Date today;
};

TallyRules TallyRulesFor(const StatsConfig& config, const RangeTables& ranges, Date today);

// Every user counts in the total; one whose name is excluded counts nowhere
// else.
void Tally(CompiledStats& stats, const TallyRules& rules, const UserRecord& user);

// The age band from the two-digit birth year, and the band of months since
// the last call; each changes only its own bins.
void CountAgeBand(CompiledStats& stats, Date today, const UserRecord& user);
void CountLastCallBand(CompiledStats& stats, Date today, const UserRecord& user);

}  // namespace vorn
