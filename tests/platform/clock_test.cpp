// Tests of platform/clock.h.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

#include "platform/environment.h"
#include "platform/program_dir.h"
#include "platform/signals.h"

namespace vorn {
namespace {

TEST(ClockTest, TicksFromMilliseconds) {
  struct Case {
    std::int64_t milliseconds;
    std::int32_t ticks;
  };
  const Case cases[] = {
      {-5, 1},  // never 0, never below
      {0, 1},
      {54, 1},
      {55, 2},     // 55 ms is one tick
      {1000, 19},  // 18.2 a second
      {5000, 92},
      {60000, 1093},           // 1092 a minute
      {86400000, 1572481},     // no roll-over at midnight
      {INT64_MAX, INT32_MAX},  // saturates instead of wrapping
  };
  for (const Case& c : cases)
    EXPECT_EQ(TicksAfterMilliseconds(c.milliseconds), c.ticks) << c.milliseconds;
}

TEST(ClockTest, AMinuteIsAlways1092Ticks) {
  for (const std::int64_t start : {0LL, 1LL, 54LL, 4999LL, 123457LL, 3600000LL}) {
    EXPECT_EQ(TicksAfterMilliseconds(start + 60000) - TicksAfterMilliseconds(start),
              Clock::kTicksPerMinute)
        << start;
  }
}

TEST(ClockTest, SystemClockStartsAboveZeroAndNeverGoesBack) {
  const auto clock = MakeSystemClock();
  const std::int32_t first = clock->ticks();
  EXPECT_GE(first, 1);
  EXPECT_GE(clock->ticks(), first);
  const LocalDateTime now = clock->now();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
}

// A hang-up ends the system clock's plain wait whether it came before the
// wait or arrives during it, even when the BBS started the door with the
// signal blocked. Each case runs in a child that an alarm ends, so a wait that
// is not cut short fails within seconds.
TEST(ClockDeathTest, AHangupEndsASleepAtOnce) {
  struct Case {
    const char* name;
    int signal;
    bool during;  // sent by a timer while the clock sleeps, else before
  };
  const Case cases[] = {
      {"SIGTERM before", SIGTERM, false}, {"SIGHUP before", SIGHUP, false},
      {"SIGTERM during", SIGTERM, true},  {"SIGHUP during", SIGHUP, true},
      {"SIGINT before", SIGINT, false},   {"SIGINT during", SIGINT, true},
  };
  for (const Case& c : cases) {
    const auto child = [&c] {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, c.signal);
      ::sigprocmask(SIG_BLOCK, &blocked, nullptr);  // as a careless parent left it
      InstallSignalHandlers();
      ::alarm(5);
      const auto clock = MakeSystemClock();
      if (c.during) {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = c.signal;
        timer_t timer{};
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) ::_exit(2);
        itimerspec after{};
        after.it_value.tv_nsec = 20'000'000;
        if (::timer_settime(timer, 0, &after, nullptr) != 0) ::_exit(3);
      } else {
        ::raise(c.signal);
      }
      clock->sleepMilliseconds(60'000);
      ::_exit(HangupRequested() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << c.name;
  }
}

TEST(ClockTest, ClockSpeedIsAWholeNumberFromOneToAThousand) {
  struct Case {
    const char* text;
    unsigned speed;
  };
  const Case cases[] = {
      {"", 1},  {"1", 1},  {"60", 60}, {"1000", 1000}, {"1001", 1},
      {"0", 1}, {"-5", 1}, {"2x", 1},  {" 60", 1},     {"99999999999", 1},
  };
  for (const Case& c : cases) {
    Environment environment;
    environment.set("VORN_CLOCK_SPEED", c.text);
    EXPECT_EQ(ClockSpeed(environment), c.speed) << c.text;
  }
  EXPECT_EQ(ClockSpeed(Environment()), 1u) << "not set";
}

TEST(ClockTest, AFasterSystemClockTicksThatManyTimesAsFast) {
  const auto fast = MakeSystemClock(1000);
  const std::int64_t before = fast->milliseconds();
  fast->idle({}, -1);  // one of its ticks: at least a millisecond of the host's time
  EXPECT_GE(fast->ticks(), TicksAfterMilliseconds(1000));
  EXPECT_GE(fast->milliseconds(), before + 1000) << "its milliseconds move with its ticks";
}

TEST(ProgramDirectoryTest, VornDirOrTheExecutablesDirectory) {
  Environment environment;
  environment.set("VORN_DIR", "/srv/vorn");
  EXPECT_EQ(ProgramDirectory(environment), "/srv/vorn/");
  environment.set("VORN_DIR", "/srv/vorn/");
  EXPECT_EQ(ProgramDirectory(environment), "/srv/vorn/");
  environment.set("VORN_DIR", "");
  const std::string own =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(ProgramDirectory(environment), own) << "an empty VORN_DIR counts as unset";
  EXPECT_EQ(ProgramDirectory(Environment{}), own);
}

}  // namespace
}  // namespace vorn
