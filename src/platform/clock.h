// Time as the door sees it: BIOS-style ticks (18.2 a second, 1092 a minute,
// counted from a monotonic clock so they never roll over), plain waits, the
// local date and time, and the idle wait that replaces giving up a time slice.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace vorn {

struct LocalDateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  static constexpr int kTicksPerMinute = 1092;
  static constexpr int kMillisecondsPerTick = 55;

  virtual ~Clock() = default;
  // Ticks since the clock was made; always above 0 and never decreasing.
  virtual std::int32_t ticks() = 0;
  // A plain wait; a hang-up (SIGHUP, SIGTERM, SIGINT) ends it early.
  virtual void sleepMilliseconds(unsigned milliseconds) = 0;
  virtual LocalDateTime now() = 0;
  // Milliseconds from the same count as ticks(), for what is paced finer
  // than a tick; always above 0 and never decreasing.
  virtual std::int64_t milliseconds() = 0;
  // Blocks until one of the readable descriptors is readable, the writable
  // one is writable, or about one tick has passed, so a waiting door uses no
  // processor. Negative descriptors are ignored.
  virtual void idle(std::span<const int> readable, int writable) = 0;
  // The same wait, ended after at most `milliseconds` (at least one) instead
  // of a tick: for what no descriptor tells, looked at again soon.
  virtual void idleAtMost(std::span<const int> readable, int writable, unsigned milliseconds) = 0;
};

// The tick count after `milliseconds` have passed since a clock was made:
// 18.2 a second, plus one so it is never 0; it stays at the top of the range
// rather than wrapping.
constexpr std::int32_t TicksAfterMilliseconds(std::int64_t milliseconds) {
  if (milliseconds < 0) return 1;
  const std::int64_t ticks = milliseconds / 5000 * 91 + milliseconds % 5000 * 91 / 5000 + 1;
  return ticks > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(ticks);
}

class Environment;

// The host's clock: CLOCK_MONOTONIC for ticks, localtime for the date. At a
// speed above 1 its ticks and waits run that many times as fast, so a test
// can watch a time limit act without waiting the minutes.
std::unique_ptr<Clock> MakeSystemClock(unsigned speed = 1);

// VORN_CLOCK_SPEED, a whole number from 1 to 1000; 1 when it is not set or
// not such a number.
unsigned ClockSpeed(const Environment& environment);

}  // namespace vorn
