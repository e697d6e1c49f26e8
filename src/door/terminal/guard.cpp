// The session guard. Time is counted in clock ticks, 1092 to the minute; the
// ticks never roll over on this platform, so a delay always ends.
//
// Minutes used today never go below zero: giving the caller a minute more
// when none has been used yet leaves the count at 0 instead of wrapping it to
// 65535 in the drop file the BBS reads back.
//
// A line on which output has waited for as long as the inactivity limit with
// none of it leaving counts as a lost carrier: the caller is still connected
// but reads nothing. A slow caller who keeps reading is never dropped.
//
// The guard's own texts cannot wait for the guard: while they are written
// the waits for output are bounded, and the text that ends the session is
// given a few seconds to leave, after which the line counts as without
// carrier and the exit spends no more time on it.
#include "door/terminal/guard.h"

#include <cstdlib>

#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"
#include "door/terminal/status_line.h"

namespace vorn {

namespace {

constexpr std::uint16_t kTicksPerMinute = Clock::kTicksPerMinute;
constexpr std::uint16_t kHighestMinutesLeft = 60000;  // above: it went below zero
constexpr int kMillisecondsPerTick = Clock::kMillisecondsPerTick;

constexpr std::size_t kMinutesLeft = exit_info::kTimeLimit;
constexpr std::size_t kMinutesUsed = user_record::kMinutesUsed;

constexpr std::uint16_t kTextDailyLimit = 64;
constexpr std::uint16_t kTextTimeRemaining = 65;
constexpr std::uint16_t kTextInactivityTimeout = 66;
constexpr std::uint16_t kTextInactivityWarning = 67;
constexpr std::uint16_t kTextMinutes = 40;

constexpr char kBell = '\x07';

void SetMinutes(Door& door, std::uint16_t left, std::uint16_t used) {
  door.session.exitInfo().setU16(kMinutesLeft, left);
  door.session.caller().setU16(kMinutesUsed, used);
}

std::uint16_t MinutesUsed(const Door& door) { return door.session.caller().u16(kMinutesUsed); }

// Bounds the waits for output while one of the guard's hooks runs.
class HookScope {
 public:
  explicit HookScope(GuardState& guard) : guard_(guard), saved_(guard.boundedOutputWaits) {
    guard_.boundedOutputWaits = true;
  }
  ~HookScope() { guard_.boundedOutputWaits = saved_; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  GuardState& guard_;
  bool saved_;
};

}  // namespace

std::uint16_t MinutesLeft(const Door& door) { return door.session.exitInfo().u16(kMinutesLeft); }

void CountTicks(GuardState& guard, std::int32_t now) {
  if (now > guard.lastTick && guard.lastTick > 0) {
    const auto elapsed = static_cast<std::uint16_t>(now - guard.lastTick);
    guard.idleTicks = static_cast<std::uint16_t>(guard.idleTicks + elapsed);
    if (!guard.timeFrozen)
      guard.minuteTicks = static_cast<std::uint16_t>(guard.minuteTicks + elapsed);
  }
  guard.lastTick = now;
}

void RunGuard(Door& door) {
  GuardState& guard = door.guard;
  // A quiet poll counts on the guard's last judgement being its own.
  ForgetQuietPoll(door);
  CountTicks(guard, door.platform.clock.ticks());
  if (!door.session.localSession) {
    const std::uint16_t status = LineStatus(door);
    guard.judgedStatus = status;
    if ((status & Line::kCarrierDetect) == 0 || LineStalled(door, status)) {
      door.writeLogLine("Carrier lost.");
      throw ProgramExit{0};
    }
  }
  while (guard.minuteTicks >= kTicksPerMinute) {
    guard.minuteTicks = static_cast<std::uint16_t>(guard.minuteTicks - kTicksPerMinute);
    const auto left = static_cast<std::uint16_t>(MinutesLeft(door) - 1);
    SetMinutes(door, left, static_cast<std::uint16_t>(MinutesUsed(door) + 1));
    if (guard.perMinuteHook != nullptr) {
      const HookScope hook(guard);
      guard.perMinuteHook(door, left);
    }
    RefreshStatusLine(door);
    if (left == 0 || left > kHighestMinutesLeft) throw ProgramExit{0};
  }
  RefreshStatusLine(door);
}

void AdjustTime(Door& door, std::int16_t minutes) {
  const int steps = std::abs(static_cast<int>(minutes));
  for (int step = 0; step < steps; ++step) {
    const std::uint16_t left = MinutesLeft(door);
    const std::uint16_t used = MinutesUsed(door);
    if (minutes > 0) {
      SetMinutes(door, static_cast<std::uint16_t>(left + 1),
                 used > 0 ? static_cast<std::uint16_t>(used - 1) : 0);
    } else {
      SetMinutes(door, static_cast<std::uint16_t>(left - 1), static_cast<std::uint16_t>(used + 1));
    }
    RunGuard(door);
  }
}

void CheckInactivity(Door& door) {
  GuardState& guard = door.guard;
  if (static_cast<std::uint16_t>(guard.idleTicks - guard.idleMark) <= kTicksPerMinute) return;
  guard.idleMark = guard.idleTicks;
  if (guard.perIdleMinuteHook == nullptr) return;
  const auto idleMinutes = static_cast<std::uint16_t>(guard.idleTicks / kTicksPerMinute);
  bool disconnect = false;
  {
    const HookScope hook(guard);
    disconnect = guard.perIdleMinuteHook(door, idleMinutes);
  }
  if (!disconnect) return;
  door.writeLogLine("Keyboard inactivity timeout. User disconnected.");
  SetDtr(door, false);
  throw ProgramExit{0};
}

void DoorDelay(Door& door, std::uint16_t milliseconds) {
  if (!door.session.doorStarted) {
    PauseMilliseconds(door, milliseconds);
    return;
  }
  const std::int32_t ticks =
      (static_cast<std::int32_t>(milliseconds) + kMillisecondsPerTick / 2) / kMillisecondsPerTick;
  const std::int32_t target = door.platform.clock.ticks() + ticks;
  while (door.platform.clock.ticks() < target) {
    PollInput(door);  // keys typed meanwhile stay queued
    ReleaseTimeSlice(door);
  }
}

void WarnTimeLeft(Door& door, std::uint16_t minutesLeft) {
  if (minutesLeft >= 1 && minutesLeft <= 3) {
    WriteLine(door, GetText(door, kTextTimeRemaining), ' ', minutesLeft, ' ',
              GetText(door, kTextMinutes), '!', kBell);
  } else if (minutesLeft == 0) {
    WriteLine(door, GetText(door, kTextDailyLimit));
    DrainOutputAtEnd(door);
  }
}

bool WarnInactivity(Door& door, std::uint16_t idleMinutes) {
  if (idleMinutes == kInactivityLimitMinutes - 1) {
    WriteLine(door, GetText(door, kTextInactivityWarning), kBell);
    return false;
  }
  if (idleMinutes == kInactivityLimitMinutes) {
    WriteLine(door, GetText(door, kTextInactivityTimeout), kBell);
    DrainOutputAtEnd(door);
    return true;
  }
  return false;
}

}  // namespace vorn
