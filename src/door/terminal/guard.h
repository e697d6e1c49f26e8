// The session guard: carrier, the caller's time for today and inactivity,
// watched at every input poll.
//
// One of four files that call each other by design (README, "Finding your
// way"): every input poll runs the guard (key_input.h); the guard writes its
// warnings through the output device (output_device.h), whose flushes poll
// input again, and its delays poll input too. While its own texts are
// written the waits for output on the caller's line (caller_line.h) are
// bounded instead of running the guard (GuardState::boundedOutputWaits), so
// a line that takes nothing cannot hold a warning.
#pragma once

#include <cstdint>

namespace vorn {

class Door;
struct GuardState;

// The caller is disconnected after this many minutes without a key, and
// warned a minute before.
constexpr std::uint16_t kInactivityLimitMinutes = 4;

// Adds the ticks since the last count to the idle ticks, and to the minute's
// ticks unless the time is frozen. The first count, and a clock that did not
// move on, only note the tick count.
void CountTicks(GuardState& guard, std::int32_t now);
void RunGuard(Door& door);
void AdjustTime(Door& door, std::int16_t minutes);
// Inactivity check at the end of every poll; may end the program.
void CheckInactivity(Door& door);
void DoorDelay(Door& door, std::uint16_t milliseconds);
void WarnTimeLeft(Door& door, std::uint16_t minutesLeft);
bool WarnInactivity(Door& door, std::uint16_t idleMinutes);
// Minutes left and minutes used today, in the drop file's image.
std::uint16_t MinutesLeft(const Door& door);

}  // namespace vorn
