#include <poll.h>
#include <time.h>

#include <cerrno>
#include <vector>

#include "platform/clock.h"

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

  // A plain wait: a signal does not cut it short.
  void sleepMilliseconds(unsigned milliseconds) override {
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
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
