// Eleven rows of inclusive bounds, tested against one value all at once. The
// scan tests every row of four range tables for every user; laid out in
// lanes, the eleven tests of a table are a few vector compares, and no
// user's value steers a branch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/compiled_stats.h"
#include "app/stats_config.h"

namespace vorn {

// The eleven rows and a twelfth lane that holds no value, so that the bounds
// fill three whole vectors of four.
inline constexpr std::size_t kRowLanes = 12;

struct InclusiveRow {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
};

using InclusiveRows = std::array<InclusiveRow, stats_config::kRangeRows>;

// A row holds a value when lower <= value <= upper; a row whose lower bound is
// above its upper one holds none.
struct RowLanes {
  alignas(16) std::array<std::int32_t, kRowLanes> lower{};
  alignas(16) std::array<std::int32_t, kRowLanes> upper{};
};

constexpr RowLanes LanesOf(const InclusiveRows& rows) {
  RowLanes lanes;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    lanes.lower[row] = rows[row].lower;
    lanes.upper[row] = rows[row].upper;
  }
  lanes.lower[kRowLanes - 1] = std::numeric_limits<std::int32_t>::max();
  lanes.upper[kRowLanes - 1] = std::numeric_limits<std::int32_t>::min();
  return lanes;
}

// Row 11 of a range table holds every value from its lower bound up,
// whatever its upper bound says; every value the scan counts fits 32 bits.
inline RowLanes LanesOf(const RangeTable& table) {
  InclusiveRows rows;
  for (std::size_t row = 0; row < rows.size(); ++row)
    rows[row] = {table.rows[row].lower, table.rows[row].upper};
  rows.back().upper = std::numeric_limits<std::int32_t>::max();
  return LanesOf(rows);
}

// What CountInLanes does, a row at a time: it is CountInLanes where the
// vector instructions are not there.
inline void CountInLanesRowByRow(Bins& bins, const RowLanes& lanes, std::int32_t value) {
  for (std::size_t row = 0; row < bins.size(); ++row) {
    bins[row] +=
        static_cast<int>(lanes.lower[row] <= value) & static_cast<int>(value <= lanes.upper[row]);
  }
}

// Adds 1 to the bin of every row that holds the value.
// Measured by BM_UserScanAgainstPlainRead; RowLanesTest.RangeTablesCountByTheRangeRule holds it
// to CountInLanesRowByRow.
#if defined(__SSE2__)
namespace row_lanes {

// -1 in each of the four lanes from `first` whose row holds the value, 0 in
// the others.
inline __m128i Holding(const RowLanes& lanes, std::size_t first, __m128i values) {
  const __m128i lower = _mm_load_si128(reinterpret_cast<const __m128i*>(&lanes.lower[first]));
  const __m128i upper = _mm_load_si128(reinterpret_cast<const __m128i*>(&lanes.upper[first]));
  const __m128i outside =
      _mm_or_si128(_mm_cmpgt_epi32(lower, values), _mm_cmpgt_epi32(values, upper));
  return _mm_andnot_si128(outside, _mm_set1_epi32(-1));
}

// A 32-bit -1 or 0 taken twice is the same -1 or 0 in 64 bits; subtracting
// it counts the row.
inline void SubtractTwo(std::int64_t* bins, __m128i minusOnes) {
  auto* const pair = reinterpret_cast<__m128i*>(bins);
  _mm_storeu_si128(pair, _mm_sub_epi64(_mm_loadu_si128(pair), minusOnes));
}

}  // namespace row_lanes

inline void CountInLanes(Bins& bins, const RowLanes& lanes, std::int32_t value) {
  const __m128i values = _mm_set1_epi32(value);
  for (std::size_t first = 0; first < 8; first += 4) {
    const __m128i holding = row_lanes::Holding(lanes, first, values);
    row_lanes::SubtractTwo(&bins[first], _mm_unpacklo_epi32(holding, holding));
    row_lanes::SubtractTwo(&bins[first + 2], _mm_unpackhi_epi32(holding, holding));
  }
  const __m128i holding = row_lanes::Holding(lanes, 8, values);
  row_lanes::SubtractTwo(&bins[8], _mm_unpacklo_epi32(holding, holding));
  // Row 11 alone: the bins end there, so the twelfth lane is never stored.
  auto* const last = reinterpret_cast<__m128i*>(&bins[10]);
  _mm_storel_epi64(last,
                   _mm_sub_epi64(_mm_loadl_epi64(last), _mm_unpackhi_epi32(holding, holding)));
}
#else
inline void CountInLanes(Bins& bins, const RowLanes& lanes, std::int32_t value) {
  CountInLanesRowByRow(bins, lanes, value);
}
#endif

}  // namespace vorn
