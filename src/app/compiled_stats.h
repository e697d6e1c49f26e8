// Everything the one pass over the user base produces; zero at start and
// read-only after the pass. Counters are 16-bit and sums 32-bit, and both
// wrap silently, as the screens have always shown them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorn {

struct TransferRankEntry {
  std::string name;  // capacity 255
  std::int32_t kilobytes = 0;
  std::int16_t files = 0;
};

struct CountRankEntry {
  std::string name;
  std::int16_t count = 0;
};

using Bins = std::array<std::int16_t, 11>;  // rows or bands 1..11 at index 0..10

struct CompiledStats {
  std::int32_t totalUsers = 0;
  Bins messageBins{};
  Bins callBins{};
  Bins downloadBins{};
  Bins uploadBins{};
  std::int16_t messageWriters = 0;
  std::int32_t totalDownloadKb = 0;
  std::int32_t totalUploadKb = 0;
  std::int32_t totalDownloadFiles = 0;
  std::int32_t totalUploadFiles = 0;
  std::int16_t maleUsers = 0;
  std::int16_t femaleUsers = 0;
  std::int16_t unknownSexUsers = 0;
  Bins ageBins{};
  Bins lastCallBins{};
  std::array<TransferRankEntry, 10> topDownloaders{};
  std::array<TransferRankEntry, 10> topUploaders{};
  std::array<CountRankEntry, 10> topWriters{};
  std::array<CountRankEntry, 10> topCallers{};
};

}  // namespace vorn
