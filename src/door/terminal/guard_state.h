// The session guard's counters: carrier, session time and inactivity.
#pragma once

#include <cstddef>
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

  // Output leaving the line: what it had not delivered at the last look, and
  // the tick since which output has waited with none of it leaving (0: none
  // waits).
  std::size_t unsentSeen = 0;
  std::int32_t outputStuckSince = 0;
  std::int32_t stallLookedAt = 0;  // the tick of that look
  std::uint16_t judgedStatus = 0;  // the line's word carrier and stall were judged on last
  // The line took nothing for too long: it counts as without carrier from
  // then on, so no later wait is spent on it.
  bool lineGivenUp = false;
  // On while the guard's own texts are written and once the exit procedure
  // runs: the guard cannot run from the waits for output then, so they are
  // bounded instead.
  bool boundedOutputWaits = false;
};

}  // namespace vorn
