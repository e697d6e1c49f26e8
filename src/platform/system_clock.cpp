// The host's clock in BIOS-style ticks, sped up by VORN_CLOCK_SPEED for the tests and benchmarks.
#include <poll.h>
#include <time.h>

#include <charconv>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/signals.h"

namespace vorn {

namespace {

constexpr unsigned kHighestSpeed = 1000;

std::int64_t MillisecondsOf(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

std::int64_t MillisecondsOf(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return MillisecondsOf(now);
}

std::int64_t MonotonicMilliseconds() { return MillisecondsOf(CLOCK_MONOTONIC); }

// The door reads its clock at every poll. At the host's speed the coarse
// clock (a few milliseconds fine, far finer than a tick) costs a fraction of
// the exact one; a faster clock multiplies its steps, so it needs the exact one.
clockid_t CountingClock(unsigned speed) {
  return speed == 1 ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC;
}

// With a speed above 1 the ticks and the waits run that many times as fast;
// the date and time stay the host's.
class SystemClock final : public Clock {
 public:
  explicit SystemClock(unsigned speed)
      : speed_(speed), counting_(CountingClock(speed)), start_(MillisecondsOf(counting_)) {}

  std::int32_t ticks() override {
    read();
    return ticks_;
  }

  std::int64_t milliseconds() override {
    read();
    return elapsed_ + 1;
  }

  // A plain wait: other signals do not cut it short, but a hang-up ends it,
  // so the door leaves at once even from a pause in its start-up.
  void sleepMilliseconds(unsigned milliseconds) override {
    milliseconds /= speed_;
    const HangupsHeld held;
    const std::int64_t end = MonotonicMilliseconds() + milliseconds;
    while (!HangupRequested()) {
      const std::int64_t left = end - MonotonicMilliseconds();
      if (left <= 0) break;
      const timespec wait{static_cast<time_t>(left / 1000),
                          static_cast<long>(left % 1000) * 1000000L};
      ::ppoll(nullptr, 0, &wait, held.waitMask());
    }
  }

  LocalDateTime now() override {
    const time_t seconds = ::time(nullptr);
    tm local{};
    ::localtime_r(&seconds, &local);
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
  }

  void idle(std::span<const int> readable, int writable) override {
    idleAtMost(readable, writable, kMillisecondsPerTick);
  }

  // A signal ends the wait early, so a hang-up is noticed at once. A faster
  // clock shortens the wait, never below a millisecond of the host's time.
  void idleAtMost(std::span<const int> readable, int writable, unsigned milliseconds) override {
    std::vector<pollfd> watched;
    watched.reserve(readable.size() + 1);
    for (const int descriptor : readable) {
      if (descriptor >= 0) watched.push_back(pollfd{descriptor, POLLIN, 0});
    }
    if (writable >= 0) watched.push_back(pollfd{writable, POLLOUT, 0});
    const auto wait = static_cast<int>(milliseconds / speed_);
    ::poll(watched.data(), watched.size(), wait > 0 ? wait : 1);
  }

 private:
  // The door reads its clock at every poll, and the coarse clock moves only
  // every few milliseconds: a reading like the last one keeps its results.
  void read() {
    timespec now{};
    ::clock_gettime(counting_, &now);
    if (now.tv_sec == last_.tv_sec && now.tv_nsec == last_.tv_nsec) return;
    last_ = now;
    elapsed_ = (MillisecondsOf(now) - start_) * speed_;
    ticks_ = TicksAfterMilliseconds(elapsed_);
  }

  unsigned speed_;
  clockid_t counting_;  // the clock the ticks are counted on
  std::int64_t start_;
  timespec last_{-1, 0};  // no reading yet
  std::int64_t elapsed_ = 0;
  std::int32_t ticks_ = 1;
};

}  // namespace

unsigned ClockSpeed(const Environment& environment) {
  const std::string text = environment.value("VORN_CLOCK_SPEED");
  unsigned speed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
  if (error != std::errc{} || end != text.data() + text.size() || speed < 1 ||
      speed > kHighestSpeed)
    return 1;
  return speed;
}

std::unique_ptr<Clock> MakeSystemClock(unsigned speed) {
  return std::make_unique<SystemClock>(speed >= 1 ? speed : 1);
}

}  // namespace vorn
