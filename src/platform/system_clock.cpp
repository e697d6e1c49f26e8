#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <vector>

#include "platform/clock.h"
#include "platform/signals.h"

namespace vorn {

namespace {

std::int64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class SystemClock final : public Clock {
 public:
  std::int32_t ticks() override { return TicksAfterMilliseconds(MonotonicMilliseconds() - start_); }

  // A plain wait: other signals do not cut it short, but a hang-up ends it,
  // so the door leaves at once even from a pause in its start-up. SIGHUP and
  // SIGTERM are held back between the look at the flag and the wait and let
  // in only inside it, so one arriving in between still ends the wait.
  void sleepMilliseconds(unsigned milliseconds) override {
    sigset_t hangups;
    sigset_t previous;
    sigemptyset(&hangups);
    sigaddset(&hangups, SIGHUP);
    sigaddset(&hangups, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &hangups, &previous);
    const std::int64_t end = MonotonicMilliseconds() + milliseconds;
    while (!HangupRequested()) {
      const std::int64_t left = end - MonotonicMilliseconds();
      if (left <= 0) break;
      const timespec wait{static_cast<time_t>(left / 1000),
                          static_cast<long>(left % 1000) * 1000000L};
      ::ppoll(nullptr, 0, &wait, &previous);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  LocalDateTime now() override {
    const time_t seconds = ::time(nullptr);
    tm local{};
    ::localtime_r(&seconds, &local);
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
  }

  // A signal ends the wait early, so a hang-up is noticed at once.
  void idle(std::span<const int> descriptors) override {
    std::vector<pollfd> watched;
    watched.reserve(descriptors.size());
    for (const int descriptor : descriptors) {
      if (descriptor >= 0) watched.push_back(pollfd{descriptor, POLLIN, 0});
    }
    ::poll(watched.data(), watched.size(), kMillisecondsPerTick);
  }

 private:
  std::int64_t start_ = MonotonicMilliseconds();
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace vorn
