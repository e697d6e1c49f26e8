// Everything the one pass over the user base produces; zero at start and
// read-only after the pass. Counters and sums are 64-bit (see wrapping.h);
// a ranking keeps each user's values at the width they are stored in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorn {

struct TransferRankEntry {
  std::string name;  // capacity 255
  std::int32_t kilobytes = 0;
  std::int32_t files = 0;

  bool operator==(const TransferRankEntry&) const = default;
};

struct CountRankEntry {
  std::string name;
  std::int32_t count = 0;  // an unsigned 16-bit or a signed 32-bit stored value

  bool operator==(const CountRankEntry&) const = default;
};

using Bins = std::array<std::int64_t, 11>;  // rows or bands 1..11 at index 0..10

struct CompiledStats {
  std::int64_t totalUsers = 0;
  Bins messageBins{};
  Bins callBins{};
  Bins downloadBins{};
  Bins uploadBins{};
  std::int64_t messageWriters = 0;
  std::int64_t totalDownloadKb = 0;
  std::int64_t totalUploadKb = 0;
  std::int64_t totalDownloadFiles = 0;
  std::int64_t totalUploadFiles = 0;
  std::int64_t maleUsers = 0;
  std::int64_t femaleUsers = 0;
  std::int64_t unknownSexUsers = 0;
  Bins ageBins{};
  Bins lastCallBins{};
  std::array<TransferRankEntry, 10> topDownloaders{};
  std::array<TransferRankEntry, 10> topUploaders{};
  std::array<CountRankEntry, 10> topWriters{};
  std::array<CountRankEntry, 10> topCallers{};

  bool operator==(const CompiledStats&) const = default;
};

}  // namespace vorn
