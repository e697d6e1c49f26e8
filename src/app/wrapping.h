// How the door counts. Counts and sums of what the screens show are 64-bit:
// wide enough for any file the door can read, and a sum of 32-bit values
// stays exact up to 2^32 records. Sums are added unsigned, so that a file past
// even that wraps instead of overflowing. The page counters of the paged
// lists stay 16-bit and wrap, as the page test compares them in 16 bits.
#pragma once

#include <cstdint>
#include <limits>

namespace vorn {

inline void AddOne(std::int16_t& counter) {
  counter = static_cast<std::int16_t>(static_cast<std::uint16_t>(counter) + 1u);
}

inline void AddOne(std::int64_t& counter) { ++counter; }

inline void AddTo(std::int64_t& sum, std::int64_t value) {
  sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(sum) +
                                  static_cast<std::uint64_t>(value));
}

// The row of a list that grows down the screen. Every row below the screen
// places the cursor alike, so the row stops growing long before it could
// wrap round to the top.
inline void NextListRow(int& row) {
  if (row < std::numeric_limits<std::int16_t>::max()) ++row;
}

}  // namespace vorn
