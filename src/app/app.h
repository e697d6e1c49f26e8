// The application's context: whose board it is, the door's settings, the
// range tables, the compiled statistics, the shared progress phase and
// today's date. It refers to the Door it runs in.
#pragma once

#include <array>
#include <cstdint>

#include "app/board_choice.h"
#include "app/compiled_stats.h"
#include "app/date.h"
#include "app/stats_config.h"
#include "door/records/bbs_formats.h"
#include "door/sysop/sysop_state.h"
#include "door/terminal/door.h"

namespace vorn {

class App {
 public:
  explicit App(Door& host) : door(host) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Door& door;
  BoardChoice board;  // from the command line; RemoteAccess by default
  StatsConfig config;
  RangeTables ranges;
  CompiledStats stats;
  std::int16_t progressPhase = 0;
  Date today;  // read once at start-up
  // The sysop facilities' record, handed to the hotkeys when the run installs
  // them; kept here since the exit procedure after the run still removes the
  // status line.
  SysopState sysop;
  // The MSGINFO.BBS record buffer; keeps its contents between readings.
  std::array<std::uint8_t, message_base_info::kSize> messageBaseInfo{};
};

}  // namespace vorn
