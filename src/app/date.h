// A calendar date as the door reads it from the clock once at start-up.
#pragma once

#include <cstdint>

namespace vorn {

struct Date {
  std::uint16_t year = 0;   // four digits
  std::uint16_t month = 0;  // 1..12
  std::uint16_t day = 0;    // 1..31
};

}  // namespace vorn
