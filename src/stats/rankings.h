// The four top-ten rankings, kept sorted as the scan offers each user.
#pragma once

#include "app/compiled_stats.h"
#include "stats/user_record.h"

namespace vorn {

enum class Ranking { kTopDownloaders, kTopUploaders, kTopWriters, kTopCallers };

// Empties the transfer rankings and the age and last-call bands.
void ClearRankings(CompiledStats& stats);
void InsertRankEntry(CompiledStats& stats, Ranking ranking, const UserRecord& user);

}  // namespace vorn
