// The definitions of what rankings.h declares.
#include "stats/rankings.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn {

namespace {

std::int32_t ValueOf(const TransferRankEntry& entry) { return entry.kilobytes; }
std::int32_t ValueOf(const CountRankEntry& entry) { return entry.count; }

// Every value is kept whole: a 16-bit message count above 32767 and a
// 32-bit call or file count above 65535 rank and show as they are stored.
void Fill(TransferRankEntry& entry, const std::string& name, std::int32_t value,
          std::int32_t files) {
  entry.name = name;
  entry.kilobytes = value;
  entry.files = files;
}

void Fill(CountRankEntry& entry, const std::string& name, std::int32_t value, std::int32_t) {
  entry.name = name;
  entry.count = value;
}

// The user goes in front of the first entry that is strictly smaller, so an
// equal value stays behind the one read earlier; the last entry drops out.
template <typename Entry, std::size_t kCount>
void Insert(std::array<Entry, kCount>& ranking, const std::string& name, std::int32_t value,
            std::int32_t files) {
  // The walk below stops at the last entry only for a value above it.
  if (ValueOf(ranking[kCount - 1]) >= value) return;
  std::size_t position = 0;
  while (ValueOf(ranking[position]) >= value) ++position;
  for (std::size_t index = kCount - 1; index > position; --index) {
    ranking[index] = ranking[index - 1];
  }
  Fill(ranking[position], name, value, files);
}

}  // namespace

void ClearRankings(CompiledStats& stats) {
  for (auto* ranking : {&stats.topUploaders, &stats.topDownloaders}) {
    for (TransferRankEntry& entry : *ranking) entry = TransferRankEntry{};
  }
  stats.ageBins.fill(0);
  stats.lastCallBins.fill(0);
}

void PlaceRankEntry(CompiledStats& stats, Ranking ranking, const UserRecord& user) {
  const std::int32_t value = RankedValue(ranking, user);
  switch (ranking) {
    case Ranking::kTopDownloaders:
      Insert(stats.topDownloaders, user.name, value, user.downloadFiles);
      return;
    case Ranking::kTopUploaders:
      Insert(stats.topUploaders, user.name, value, user.uploadFiles);
      return;
    case Ranking::kTopWriters:
      Insert(stats.topWriters, user.name, value, 0);
      return;
    case Ranking::kTopCallers:
      Insert(stats.topCallers, user.name, value, 0);
      return;
  }
}

}  // namespace vorn
