// Tests of door/terminal/guard.h.
#include "door/terminal/guard.h"

#include <gtest/gtest.h>

#include <string>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/guard_state.h"
#include "door/terminal/key_input.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using testing::DoorFixture;

// Lets simulated time pass and checks when the guard warns the caller, charges minutes or ends the
// program. Clock ticks are added to a minute counter and an idle counter; a full minute moves one
// minute from the time left to the time used, and idle minutes lead to a warning and then a
// disconnect. The guard runs inside the waits for keys and delays, and ends the program by
// throwing ProgramExit. Tests on a running door call start first, since that installs the hooks,
// and some then remove a hook to watch the other alone.
constexpr std::uint16_t kRemoteSpeed = 2400;
// One minute in timer ticks, at about 18.2 a second: 60 * 18.2 = 1092.
constexpr std::int32_t kMinute = 1092;
constexpr std::string_view kLogName = "vorn.log";
constexpr std::string_view kDailyLimit =
    "Sorry, daily time limit exceeded -- call back tomorrow.\r\n";
constexpr std::string_view kInactivityWarning =
    "You are about to be disconnected for inactivity!\x07\r\n";
constexpr std::string_view kInactivityTimeout =
    "* User Inactivity Timeout, Disconnecting *\x07\r\n";

// The wording does not change for a single minute: 1 gives "1 minutes!". The bell at the end is
// for the caller only.
std::string TimeWarning(int minutes) {
  return "WARNING -- Time remaining: " + std::to_string(minutes) + " minutes!\x07\r\n";
}

// Holds a door whose time left sits in the exit record and whose time used sits in the caller's
// record. setMinutes writes both, so a test can follow a minute from one to the other.
class GuardTest : public ::testing::Test {
 protected:
  Door& door() { return *fx.door; }
  // A started door: the start-up installed the hooks and its first guard run
  // has seen the tick count.
  void start(std::uint16_t speed = kRemoteSpeed) {
    // A speed of 0 starts a local session, which has no carrier to watch.
    fx.startAs(true, false, speed);
    door().session.logFileName = std::string(kLogName);
  }
  void setMinutes(std::uint16_t left, std::uint16_t used) {
    door().session.exitInfo().setU16(exit_info::kTimeLimit, left);
    door().session.caller().setU16(user_record::kMinutesUsed, used);
  }
  std::uint16_t minutesUsed() { return door().session.caller().u16(user_record::kMinutesUsed); }
  // Waits for a key until the program ends; the exit code.
  int waitUntilTheProgramEnds() {
    try {
      // GetKey waits while the simulated clock runs on, so normally the first call already ends in
      // ProgramExit. The limit of 100 stops the loop if keys keep arriving instead.
      for (int key = 0; key < 100; ++key) GetKey(door());
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
  // A log that was never written reads as empty text, so a test can ask for "nothing logged" with
  // a plain comparison.
  std::string log() { return fx.dir.exists("VORN.LOG") ? fx.dir.read("VORN.LOG") : ""; }

  DoorFixture fx;
};

TEST_F(GuardTest, TimeWarningsAtThreeTwoAndOneMinutesThenTheDailyLimitEndsTheProgram) {
  start();
  // Nobody types during these four minutes, so the inactivity warning and its disconnect would
  // otherwise get mixed up with the time warnings.
  door().guard.perIdleMinuteHook = nullptr;
  setMinutes(4, 20);
  const std::int32_t started = fx.clock.ticks();
  EXPECT_EQ(waitUntilTheProgramEnds(), 0);

  const std::string sent = fx.line.received();
  const auto three = sent.find(TimeWarning(3));
  const auto two = sent.find(TimeWarning(2));
  const auto one = sent.find(TimeWarning(1));
  const auto end = sent.find(kDailyLimit);
  ASSERT_NE(three, std::string::npos) << sent;
  ASSERT_NE(two, std::string::npos) << sent;
  ASSERT_NE(one, std::string::npos) << sent;
  ASSERT_NE(end, std::string::npos) << sent;
  EXPECT_LT(three, two);
  EXPECT_LT(two, one);
  EXPECT_LT(one, end);
  EXPECT_TRUE(fx.line.pending.empty());  // the last text was sent completely
  EXPECT_EQ(MinutesLeft(door()), 0);
  // The 20 minutes used before plus the 4 that ran out.
  EXPECT_EQ(minutesUsed(), 24);
  const std::int32_t elapsed = fx.clock.ticks() - started;
  EXPECT_GE(elapsed, 4 * kMinute);
  // The end comes at 4 * 1092 = 4368 ticks, with 2 ticks allowed for the steps of the waiting
  // loop.
  EXPECT_LE(elapsed, 4 * kMinute + 2);
  EXPECT_EQ(log(), "");
}

TEST_F(GuardTest, TheBellOfATimeWarningReachesOnlyTheCaller) {
  start();
  setMinutes(3, 0);
  WarnTimeLeft(door(), 2);
  EXPECT_NE(fx.line.received().find(TimeWarning(2)), std::string::npos);
  bool bellOnScreen = false;
  for (int row = 0; row < TextScreen::kRows; ++row) {
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      // Cells count from 1 and the loops from 0. A bell written to the screen as a character would
      // show up as code 7 in a cell.
      if (fx.screen.cell(column + 1, row + 1).character == 7) bellOnScreen = true;
    }
  }
  EXPECT_FALSE(bellOnScreen);
}

TEST_F(GuardTest, OtherMinuteCountsWarnOfNothing) {
  start();
  // 65535 is what 0 minutes become when one more is taken away in 16 bits; that too must give no
  // warning.
  for (const std::uint16_t minutes : {4, 10, 60, 65535}) WarnTimeLeft(door(), minutes);
  EXPECT_EQ(fx.line.received(), "");
}

// Uses a clock callback to play a caller who reacts to the warning. The first part measures how
// long the warning took, the second lets the idle time run out after the key.
TEST_F(GuardTest, InactivityWarningAfterThreeMinutesAKeyResetsItDisconnectAfterFour) {
  start();
  setMinutes(60, 0);
  std::int32_t keyTick = 0;
  fx.clock.onIdle = [&] {
    // keyTick stays 0 until the key has been typed, so the callback types only once.
    if (keyTick == 0 && fx.line.received().find(kInactivityWarning) != std::string::npos) {
      keyTick = fx.clock.ticks();
      fx.line.type("k");
    }
  };
  const std::int32_t started = fx.clock.ticks();
  EXPECT_EQ(GetKey(door()), 'k');
  // The hook runs once the idle count is above 1, 2 and 3 minutes.
  EXPECT_GE(keyTick - started, 3 * (kMinute + 1));
  // Each idle minute takes 1093 ticks because the count has to be above 1092: three make 3279,
  // with 2 ticks allowed for the loop.
  EXPECT_LE(keyTick - started, 3 * (kMinute + 1) + 2);
  EXPECT_EQ(fx.line.received().find(kInactivityTimeout), std::string::npos);

  // Forgets the first warning, so that the search below can only find the second one.
  fx.line.sent.clear();
  fx.line.pending.clear();
  EXPECT_EQ(waitUntilTheProgramEnds(), 0);
  const std::string sent = fx.line.received();
  // The count started again at the key: a second warning, then the end.
  ASSERT_NE(sent.find(kInactivityWarning), std::string::npos) << sent;
  ASSERT_NE(sent.find(kInactivityTimeout), std::string::npos) << sent;
  EXPECT_LT(sent.find(kInactivityWarning), sent.find(kInactivityTimeout));
  const std::int32_t idle = fx.clock.ticks() - keyTick;
  EXPECT_GE(idle, 4 * (kMinute + 1));
  EXPECT_LE(idle, 4 * (kMinute + 1) + 2);
  EXPECT_NE(log().find("Keyboard inactivity timeout. User disconnected.\r\n"), std::string::npos)
      << log();
  ASSERT_FALSE(fx.line.dtr.empty());
  // The last change to DTR was to drop it, which tells the modem to hang up.
  EXPECT_FALSE(fx.line.dtr.back());
}

TEST_F(GuardTest, InactivityHookIsCalledOncePerIdleMinute) {
  start();
  static int calls = 0;  // a hook carries nothing of its own: the test counts here
  // The counter is static and would otherwise keep its value when the test is repeated within one
  // run.
  calls = 0;
  door().guard.perIdleMinuteHook = [](Door& d, std::uint16_t minutes) {
    d.input.localKeys.clear();
    ++calls;
    // True asks the guard to end the program, here in the second idle minute.
    return minutes == 2;
  };
  door().guard.idleTicks = kMinute;
  CheckInactivity(door());
  EXPECT_EQ(calls, 0);  // 1092 is not above a minute yet
  door().guard.idleTicks = kMinute + 1;
  CheckInactivity(door());
  EXPECT_EQ(calls, 1);
  CheckInactivity(door());
  EXPECT_EQ(calls, 1);  // not again within the same minute
  // 2 * 1092 + 2 = 2186 ticks, the same as two steps of 1093. The hook gets 2, returns true, and
  // the check throws.
  door().guard.idleTicks = 2 * kMinute + 2;
  EXPECT_THROW(CheckInactivity(door()), ProgramExit);
}

TEST_F(GuardTest, CarrierLossIsLoggedAndEndsTheProgram) {
  start();
  fx.line.carrier = false;
  try {
    // RunGuard does not return when the carrier is gone. The exit code is still 0, as for an
    // ordinary end.
    RunGuard(door());
    FAIL() << "RunGuard returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_NE(log().find("Carrier lost.\r\n"), std::string::npos) << log();
}

TEST_F(GuardTest, LocalSessionNeverChecksCarrierButTimeAndInactivityStillApply) {
  start(0);
  door().guard.perMinuteHook = nullptr;
  setMinutes(10, 0);
  fx.line.carrier = false;
  // Five ticks beyond a minute: one minute is charged, which leaves 9 of the 10.
  fx.clock.advanceTicks(kMinute + 5);
  RunGuard(door());
  EXPECT_EQ(fx.line.statusCalls, 0);
  EXPECT_EQ(MinutesLeft(door()), 9);
  EXPECT_EQ(waitUntilTheProgramEnds(), 0);  // four idle minutes
  EXPECT_NE(log().find("Keyboard inactivity timeout. User disconnected."), std::string::npos);
}

// What is added to the time left is taken from the time used, so the sum stays at 12: 2 + 10, then
// 3 + 9, then 1 + 11.
TEST_F(GuardTest, AdjustTimeGivesAndTakesMinutes) {
  start();
  setMinutes(2, 10);
  AdjustTime(door(), 1);
  EXPECT_EQ(MinutesLeft(door()), 3);
  EXPECT_EQ(minutesUsed(), 9);
  AdjustTime(door(), -2);
  EXPECT_EQ(MinutesLeft(door()), 1);
  EXPECT_EQ(minutesUsed(), 11);
  EXPECT_EQ(fx.line.received(), "");  // no minute went by: no warning
}

// Minutes used never wrapped below zero into the drop file.
TEST_F(GuardTest, AdjustTimeKeepsMinutesUsedAtZero) {
  start();
  setMinutes(5, 1);
  // 1 - 3 would wrap to 65534 in 16 bits. The minutes used stop at 0 while the time left still
  // gets all 3.
  AdjustTime(door(), 3);
  EXPECT_EQ(MinutesLeft(door()), 8);
  EXPECT_EQ(minutesUsed(), 0);
}

TEST_F(GuardTest, AFullMinuteCounterCountsAMinuteAtOnceWithItsWarning) {
  start();
  setMinutes(4, 0);
  // Fills the counter by hand, so no time has to pass. Unlike the idle count, the minute counter
  // acts on reaching 1092 and need not exceed it.
  door().guard.minuteTicks = kMinute;
  RunGuard(door());
  EXPECT_EQ(MinutesLeft(door()), 3);
  EXPECT_EQ(minutesUsed(), 1);
  EXPECT_EQ(door().guard.minuteTicks, 0);
  EXPECT_NE(fx.line.received().find(TimeWarning(3)), std::string::npos);
}

TEST_F(GuardTest, MinutesLeftGoingBelowZeroEndsTheProgram) {
  start();
  // Without the hook, the end can only come from the guard's own check of the minutes left.
  door().guard.perMinuteHook = nullptr;
  setMinutes(0, 0);  // a sysop took the last minute away
  door().guard.minuteTicks = kMinute;
  EXPECT_THROW(RunGuard(door()), ProgramExit);
  // 0 - 1 wraps to 65535 in the 16-bit field, so the guard has to treat that as time run out and
  // not as a large allowance.
  EXPECT_EQ(MinutesLeft(door()), 65535);
}

// A last tick of 0 means that nothing was counted yet. Without this rule the first call would add
// the whole tick count, here 5460 ticks, as if five minutes had gone by.
TEST(GuardCountTest, FirstCountOnlyRecordsTheTickCount) {
  GuardState guard;
  CountTicks(guard, 5 * kMinute);
  EXPECT_EQ(guard.minuteTicks, 0);
  EXPECT_EQ(guard.idleTicks, 0);
  EXPECT_EQ(guard.lastTick, 5 * kMinute);
  CountTicks(guard, 5 * kMinute + 7);
  EXPECT_EQ(guard.minuteTicks, 7);
  EXPECT_EQ(guard.idleTicks, 7);
  EXPECT_EQ(guard.lastTick, 5 * kMinute + 7);
}

TEST(GuardCountTest, OnlyTicksForwardCountAndFrozenTimeCountsAsIdleOnly) {
  struct Case {
    const char* what;
    std::int32_t last;
    std::int32_t now;
    bool frozen;
    std::uint16_t minuteTicks;
    std::uint16_t idleTicks;
  };
  // From 100 to 150 adds 50 to both counters, or to the idle one alone while time is frozen. A
  // clock that steps back to 40 adds nothing.
  const Case cases[] = {
      {"forward", 100, 150, false, 50, 50},      {"frozen", 100, 150, true, 0, 50},
      {"standing still", 100, 100, false, 0, 0}, {"backwards", 100, 40, false, 0, 0},
      {"no count yet", 0, 40, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuardState guard;
    guard.lastTick = c.last;
    guard.timeFrozen = c.frozen;
    CountTicks(guard, c.now);
    EXPECT_EQ(guard.minuteTicks, c.minuteTicks);
    EXPECT_EQ(guard.idleTicks, c.idleTicks);
    // The last tick follows the clock in every case, even backwards, so the next count starts from
    // the new value.
    EXPECT_EQ(guard.lastTick, c.now);
  }
}

TEST_F(GuardTest, FrozenTimeStopsTheMinutesButNotTheIdleTicks) {
  start();
  door().guard.perIdleMinuteHook = nullptr;
  setMinutes(10, 0);
  door().guard.timeFrozen = true;
  DoorDelay(door(), 60000);
  DoorDelay(door(), 60000);
  EXPECT_EQ(MinutesLeft(door()), 10);
  EXPECT_EQ(door().guard.minuteTicks, 0);
  // A delay is made of whole ticks and falls slightly short of its minute, hence the 4 ticks of
  // tolerance over both.
  EXPECT_GE(door().guard.idleTicks, 2 * kMinute - 4);
  door().guard.timeFrozen = false;
  DoorDelay(door(), 60000);
  // Only the third delay was counted. It stays just under a full minute, which would have set the
  // counter back to 0.
  EXPECT_GT(door().guard.minuteTicks, 1000);
}

// A key that arrives during the delay, here at the third idle, neither shortens it nor gets lost.
// 1000 milliseconds are 18 whole ticks at about 18.2 a second.
TEST_F(GuardTest, DoorDelayWaitsWholeTicksWhileKeysStayQueued) {
  start();
  fx.clock.onIdle = [&] {
    if (fx.clock.idles == 3) fx.line.type("q");
  };
  const std::int32_t before = fx.clock.ticks();
  DoorDelay(door(), 1000);
  EXPECT_EQ(fx.clock.ticks() - before, 18);
  EXPECT_EQ(door().input.remoteKeys, "q");
}

// A caller typing into a full key queue used to make every wait of a delay
// end at once, spinning for the whole delay: the line's waiting bytes are
// not taken while the queue is full, so its descriptor is not watched then.
TEST_F(GuardTest, ADelayWatchesTheLineOnlyWhileItsKeyQueueHasRoom) {
  start();
  fx.line.descriptor = 42;
  DoorDelay(door(), 200);
  EXPECT_EQ(fx.clock.watched, std::vector<int>({42, -1}));

  door().input.remoteKeys.assign(InputState::kQueueLimit, 'x');
  fx.line.type("more");
  DoorDelay(door(), 200);
  // With the queue full, -1 takes the place of the line's descriptor 42.
  EXPECT_EQ(fx.clock.watched, std::vector<int>({-1, -1}));
  // The typed bytes were not taken, so the queue stays exactly at its limit.
  EXPECT_EQ(door().input.remoteKeys.size(), InputState::kQueueLimit);
}

TEST_F(GuardTest, ShortDoorDelayReturnsAtOnce) {
  start();
  const int statusCalls = fx.line.statusCalls;
  // 20 milliseconds are less than one tick of about 55, so there is no wait, and the unchanged
  // status count shows that the guard did not look at the carrier either.
  DoorDelay(door(), 20);
  EXPECT_EQ(fx.clock.idles, 0);
  EXPECT_EQ(fx.line.statusCalls, statusCalls);
}

// Without a start there is no guard to run, so the delay is one sleep of exactly 250 milliseconds,
// not rounded to ticks.
TEST_F(GuardTest, DoorDelayBeforeTheDoorStartsIsAPlainWait) {
  DoorDelay(door(), 250);
  EXPECT_EQ(fx.clock.elapsedMilliseconds(), 250u);
  EXPECT_EQ(fx.clock.sleeps, 1);
  EXPECT_EQ(fx.clock.idles, 0);
}

}  // namespace
}  // namespace vorn
