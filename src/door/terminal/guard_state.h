// The session guard's counters: carrier, session time and inactivity.
#pragma once

#include <cstdint>

namespace vorn {

class Door;
using TimeLeftHook = void (*)(Door&, std::uint16_t minutesLeft);
using InactivityHook = bool (*)(Door&, std::uint16_t idleMinutes);

struct GuardState {
  std::int32_t lastTick = 0;
  std::uint16_t minuteTicks = 0;
  std::uint16_t idleTicks = 0;
  std::uint16_t idleMark = 0;
  bool timeFrozen = false;
  TimeLeftHook perMinuteHook = nullptr;
  InactivityHook perIdleMinuteHook = nullptr;
};

}  // namespace vorn
