// The application's context: the door's settings, the range tables, the
// compiled statistics, the shared progress phase and today's date. It refers
// to the Door it runs in.
#pragma once

#include <array>
#include <cstdint>

#include "app/compiled_stats.h"
#include "app/stats_config.h"
#include "door/door.h"
#include "door/session/bbs_formats.h"

namespace vorn {

struct Date {
  std::uint16_t year = 0;   // four digits
  std::uint16_t month = 0;  // 1..12
  std::uint16_t day = 0;    // 1..31
};

class App {
 public:
  explicit App(Door& host) : door(host) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Door& door;
  StatsConfig config;
  RangeTable messageRanges;
  RangeTable callRanges;
  RangeTable kilobyteRanges;
  CompiledStats stats;
  std::int16_t progressPhase = 0;
  Date today;  // read once at start-up
  // The MSGINFO.BBS record buffer; keeps its contents between readings.
  std::array<std::uint8_t, message_base_info::kSize> messageBaseInfo{};
};

}  // namespace vorn
