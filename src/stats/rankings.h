// The four top-ten rankings, kept sorted as the scan offers each user.
#pragma once

#include <cstdint>

#include "app/compiled_stats.h"
#include "board/user_record.h"

namespace vorn {

enum class Ranking { kTopDownloaders, kTopUploaders, kTopWriters, kTopCallers };

// Empties the transfer rankings and the age and last-call bands.
void ClearRankings(CompiledStats& stats);

// The user's value that the ranking is ordered by, and the value of its last
// entry.
inline std::int32_t RankedValue(Ranking ranking, const UserRecord& user) {
  switch (ranking) {
    case Ranking::kTopDownloaders:
      return user.downloadKb;
    case Ranking::kTopUploaders:
      return user.uploadKb;
    case Ranking::kTopWriters:
      return user.messagesPosted;
    case Ranking::kTopCallers:
      return user.timesCalled;
  }
  return 0;
}

inline std::int32_t LastRankedValue(const CompiledStats& stats, Ranking ranking) {
  switch (ranking) {
    case Ranking::kTopDownloaders:
      return stats.topDownloaders.back().kilobytes;
    case Ranking::kTopUploaders:
      return stats.topUploaders.back().kilobytes;
    case Ranking::kTopWriters:
      return stats.topWriters.back().count;
    case Ranking::kTopCallers:
      return stats.topCallers.back().count;
  }
  return 0;
}

// Places the user in the ranking, in front of the first entry that is
// strictly smaller; a user who beats no entry leaves it as it was.
void PlaceRankEntry(CompiledStats& stats, Ranking ranking, const UserRecord& user);

// Offers the user to the ranking. Nearly every user of a large base ranks no
// higher than the last entry, so that test is made here, before any call.
inline void InsertRankEntry(CompiledStats& stats, Ranking ranking, const UserRecord& user) {
  if (RankedValue(ranking, user) > LastRankedValue(stats, ranking))
    PlaceRankEntry(stats, ranking, user);
}

}  // namespace vorn
