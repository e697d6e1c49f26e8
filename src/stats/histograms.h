// The four range histograms: callers, messages, downloads and uploads, with
// the caller's own row highlighted.
#pragma once

#include <cstdint>

#include "app/compiled_stats.h"
#include "app/stats_config.h"

namespace vorn {

class App;

enum class Histogram { kCalls, kMessages, kDownloads, kUploads };

// What one histogram shows: its rows' bounds and the users counted in each.
struct HistogramCounts {
  const RangeTable& ranges;
  const Bins& users;
};
HistogramCounts CountsOf(Histogram histogram, const CompiledStats& stats,
                         const RangeTables& ranges);
// The users shown in the rows, counted as often as they are shown: the
// transfer screens' users who have downloaded or uploaded something.
std::int64_t UsersShown(const Bins& users);

void ShowCallerStatistics(App& app);
void ShowMessageStatistics(App& app);
void ShowDownloadStatistics(App& app);
void ShowUploadStatistics(App& app);

}  // namespace vorn
