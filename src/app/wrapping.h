// The door's counters wrap silently at 16 bits and its sums at 32, as the
// fields they were kept in always did; the arithmetic runs unsigned so that
// nothing overflows.
#pragma once

#include <cstdint>

namespace vorn {

inline void AddOne(std::int16_t& counter) {
  counter = static_cast<std::int16_t>(static_cast<std::uint16_t>(counter) + 1u);
}

inline void AddOne(std::int32_t& counter) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}

inline void AddTo(std::int32_t& sum, std::int32_t value) {
  sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) +
                                  static_cast<std::uint32_t>(value));
}

}  // namespace vorn
