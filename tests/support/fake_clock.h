// A clock that only moves when the door waits: idle() advances one tick,
// idleAtMost() and sleepMilliseconds() the time asked. Tests never sleep for real.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace vorn::testing {

class FakeClock final : public Clock {
 public:
  std::int32_t ticks() override { return static_cast<std::int32_t>(milliseconds_ * 91 / 5000) + 1; }
  std::int64_t milliseconds() override { return static_cast<std::int64_t>(milliseconds_) + 1; }
  void sleepMilliseconds(unsigned milliseconds) override {
    milliseconds_ += milliseconds;
    ++sleeps;
    if (onSleep) onSleep();
  }
  LocalDateTime now() override {
    LocalDateTime time = start;
    const std::int64_t seconds = time.second + time.minute * 60 + time.hour * 3600 +
                                 static_cast<std::int64_t>(milliseconds_ / 1000);
    time.second = static_cast<int>(seconds % 60);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.hour = static_cast<int>(seconds / 3600 % 24);
    return time;
  }
  void idle(std::span<const int> readable, int writable) override {
    idleAtMost(readable, writable, Clock::kMillisecondsPerTick);
  }
  void idleAtMost(std::span<const int> readable, int, unsigned milliseconds) override {
    watched.assign(readable.begin(), readable.end());
    milliseconds_ += milliseconds > 0 ? milliseconds : 1;
    ++idles;
    if (milliseconds < Clock::kMillisecondsPerTick) ++shortIdles;
    if (onIdle) onIdle();
  }

  // Moves time on without a wait.
  void advanceMilliseconds(std::uint64_t milliseconds) { milliseconds_ += milliseconds; }
  void advanceTicks(std::uint64_t ticks) { milliseconds_ += ticks * 5000 / 91 + 1; }
  std::uint64_t elapsedMilliseconds() const { return milliseconds_; }

  LocalDateTime start{2026, 12, 22, 14, 3, 59};
  int idles = 0;
  int shortIdles = 0;  // those of idleAtMost shorter than a tick
  int sleeps = 0;
  // The descriptors the last idle wait watched for input.
  std::vector<int> watched;
  // Runs at every idle wait: a test's script of what happens meanwhile.
  std::function<void()> onIdle;
  // Runs at every plain wait, likewise.
  std::function<void()> onSleep;

 private:
  std::uint64_t milliseconds_ = 0;
};

}  // namespace vorn::testing
