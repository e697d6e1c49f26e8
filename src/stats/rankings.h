// The four top-ten rankings, kept sorted as the scan offers each user.
#pragma once

#include <array>

#include "app/compiled_stats.h"
#include "stats/user_record.h"

namespace vorn {

class App;

enum class Ranking { kTopDownloaders, kTopUploaders, kTopWriters, kTopCallers };

void ClearRankings(App& app);
void InsertRankEntry(App& app, Ranking ranking, const UserRecord& user);

}  // namespace vorn
