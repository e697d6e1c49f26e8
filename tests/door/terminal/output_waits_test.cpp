// The waits for output to leave the caller's line: each runs the session
// guard, so a caller who stays connected but reads nothing is still ended by
// the time limit, by inactivity, or as a lost carrier once the line has taken
// nothing for as long as the inactivity limit; a caller on a slow link who
// keeps reading is never dropped. The waits after the guard's own texts are
// bounded.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/display_file.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using testing::DoorFixture;

constexpr std::uint16_t kRemoteSpeed = 2400;
constexpr std::uint64_t kSecond = 1000;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::int32_t kTicksPerSecond = 18;
constexpr std::string_view kDailyLimit = "Sorry, daily time limit exceeded -- call back tomorrow.";
constexpr std::string_view kInactivityTimeout = "* User Inactivity Timeout, Disconnecting *";
constexpr std::string_view kInactivityLogLine = "Keyboard inactivity timeout. User disconnected.";
constexpr std::string_view kCarrierLost = "Carrier lost.";
// Far more ticks than any wait here may take: a wait still going then never ends.
constexpr int kIdlesBeforeGivingUp = 30 * 1092;

struct WaitNeverEnded : std::runtime_error {
  WaitNeverEnded() : std::runtime_error("the wait never ended") {}
};

class OutputWaitTest : public ::testing::Test {
 protected:
  OutputWaitTest() {
    fx.startAs(true, false, kRemoteSpeed);
    door().session.logFileName = "VOVE.LOG";
    door().guard.perMinuteHook = WarnTimeLeft;
    door().guard.perIdleMinuteHook = WarnInactivity;
    RunGuard(door());
    fx.line.takes = 0;  // the caller reads nothing
    fx.clock.onIdle = [this] {
      if (fx.clock.idles > kIdlesBeforeGivingUp) throw WaitNeverEnded();
      if (whileWaiting) whileWaiting(fx.clock.idles);
    };
  }
  Door& door() { return *fx.door; }
  void setMinutesLeft(std::uint16_t minutes) {
    door().session.exitInfo().setU16(exit_info::kTimeLimit, minutes);
  }
  // The caller presses a key every twenty seconds, so inactivity never acts.
  void keepTyping(int idle) {
    if (idle % (20 * kTicksPerSecond) == 0) fx.line.type("x");
  }
  // The line takes ten bytes a second: a modem behind a slow network.
  void readSlowly(int idle) {
    if (idle % kTicksPerSecond == 0) fx.line.takes = 10;
  }
  // Runs the wait; the exit code when the program ended inside it.
  std::optional<int> endOf(const std::function<void()>& wait) {
    try {
      wait();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return std::nullopt;
  }
  std::string log() { return fx.dir.exists("VOVE.LOG") ? fx.dir.read("VOVE.LOG") : ""; }
  bool received(std::string_view text) {
    return fx.line.received().find(text) != std::string::npos;
  }

  DoorFixture fx;
  std::function<void(int idle)> whileWaiting;
};

struct WaitCase {
  const char* name;
  void (*run)(Door& door, DoorFixture& fx);
};

void PrintTo(const WaitCase& wait, std::ostream* out) { *out << wait.name; }

// 3000 bytes in lines of 60, enough to outlast the inactivity limit on the
// slow link.
std::string DisplayText() {
  std::string text;
  for (int line = 0; line < 50; ++line) text += std::string(58, 'a' + line % 26) + "\r\n";
  return text;
}

const WaitCase kWaits[] = {
    {"DrainBeforeTheAbortKeys",
     [](Door& door, DoorFixture&) {
       Write(door, DisplayText());
       SetAbortKeys(door, "S");
     }},
    {"EndOfADisplay",
     [](Door& door, DoorFixture& fx) {
       fx.dir.write("WAIT.ASC", DisplayText());
       DisplayFile(door, "WAIT", "", false);
     }},
    {"EndOfADisplayWithAbortKeys",
     [](Door& door, DoorFixture& fx) {
       fx.dir.write("WAIT.ASC", DisplayText());
       DisplayFile(door, "WAIT", "S", false);
     }},
    // The door's queue is written, and the system holds it for the caller.
    {"DrainOfTheSystemsQueue",
     [](Door& door, DoorFixture& fx) {
       fx.line.holdsWritten = true;
       Write(door, DisplayText());
       SetAbortKeys(door, "S");
     }},
    {"EndOfADisplayInTheSystemsQueue",
     [](Door& door, DoorFixture& fx) {
       fx.line.holdsWritten = true;
       fx.dir.write("WAIT.ASC", DisplayText());
       DisplayFile(door, "WAIT", "S", false);
     }},
    {"ALineWithoutRoom",
     [](Door& door, DoorFixture& fx) {
       fx.line.outputRoom = 200;
       Write(door, DisplayText());
     }},
};

class EveryOutputWaitTest : public OutputWaitTest, public ::testing::WithParamInterface<WaitCase> {
 protected:
  void runWait() { GetParam().run(door(), fx); }
};

TEST_P(EveryOutputWaitTest, TheTimeLimitEndsIt) {
  setMinutesLeft(1);
  whileWaiting = [this](int idle) { keepTyping(idle); };
  EXPECT_EQ(endOf([this] { runWait(); }), 0);
  EXPECT_TRUE(received(kDailyLimit)) << "queued for the caller";
  EXPECT_GE(fx.clock.elapsedMilliseconds(), kMinute);
  EXPECT_LT(fx.clock.elapsedMilliseconds(), kMinute + 12 * kSecond);
  EXPECT_EQ(MinutesLeft(door()), 0);
}

TEST_P(EveryOutputWaitTest, InactivityEndsIt) {
  EXPECT_EQ(endOf([this] { runWait(); }), 0);
  EXPECT_TRUE(received(kInactivityTimeout));
  EXPECT_NE(log().find(kInactivityLogLine), std::string::npos) << log();
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_GE(fx.clock.elapsedMilliseconds(), 4 * kMinute);
  EXPECT_LT(fx.clock.elapsedMilliseconds(), 4 * kMinute + 12 * kSecond);
}

// The caller keeps typing but reads nothing: after as long as the inactivity
// limit the line counts as without carrier.
TEST_P(EveryOutputWaitTest, ALineThatTakesNothingLosesItsCarrierAfterTheInactivityLimit) {
  whileWaiting = [this](int idle) { keepTyping(idle); };
  EXPECT_EQ(endOf([this] { runWait(); }), 0);
  EXPECT_NE(log().find(kCarrierLost), std::string::npos) << log();
  EXPECT_FALSE(received(kInactivityTimeout));
  EXPECT_GE(fx.clock.elapsedMilliseconds(), 4 * kMinute);
  EXPECT_LT(fx.clock.elapsedMilliseconds(), 4 * kMinute + kSecond);
  EXPECT_FALSE(CarrierPresent(door())) << "the exit spends no wait on it";
}

TEST_P(EveryOutputWaitTest, ASlowLinkThatKeepsTakingBytesIsNotDropped) {
  whileWaiting = [this](int idle) {
    keepTyping(idle);
    readSlowly(idle);
  };
  EXPECT_EQ(endOf([this] { runWait(); }), std::nullopt);
  EXPECT_EQ(log().find(kCarrierLost), std::string::npos) << log();
  EXPECT_GE(fx.clock.elapsedMilliseconds(), 4 * kMinute) << "it outlasted the inactivity limit";
  EXPECT_TRUE(CarrierPresent(door()));
}

INSTANTIATE_TEST_SUITE_P(Waits, EveryOutputWaitTest, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitCase>& param) {
                           return std::string(param.param.name);
                         });

// The guard's own texts cannot wait for the guard: the text that ends the
// session gets a few seconds on a line that takes nothing, then the line
// counts as without carrier.
TEST_F(OutputWaitTest, TheDailyLimitTextGetsAFewSecondsOnALineThatTakesNothing) {
  setMinutesLeft(1);
  whileWaiting = [this](int idle) { keepTyping(idle); };
  EXPECT_EQ(endOf([this] { WaitForKey(door(), "\r"); }), 0);
  EXPECT_TRUE(received(kDailyLimit));
  EXPECT_LT(fx.clock.elapsedMilliseconds(), kMinute + 6 * kSecond);
  EXPECT_FALSE(CarrierPresent(door()));
}

TEST_F(OutputWaitTest, TheInactivityTextGetsAFewSecondsOnALineThatTakesNothing) {
  EXPECT_EQ(endOf([this] { WaitForKey(door(), "\r"); }), 0);
  EXPECT_TRUE(received(kInactivityTimeout));
  EXPECT_NE(log().find(kInactivityLogLine), std::string::npos) << log();
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_LT(fx.clock.elapsedMilliseconds(), 4 * kMinute + 6 * kSecond);
}

// A few seconds without a byte leaving, not a few seconds in all: a slow
// link gets the whole text.
TEST_F(OutputWaitTest, TheDailyLimitTextReachesACallerOnASlowLinkWhole) {
  setMinutesLeft(1);
  whileWaiting = [this](int idle) {
    keepTyping(idle);
    if (idle % (2 * kTicksPerSecond) == 0) fx.line.takes = 5;
  };
  EXPECT_EQ(endOf([this] { WaitForKey(door(), "\r"); }), 0);
  EXPECT_EQ(fx.line.pending, "");
  EXPECT_NE(fx.line.sent.find(kDailyLimit), std::string::npos);
  EXPECT_GT(fx.clock.elapsedMilliseconds(), kMinute + 10 * kSecond);
  EXPECT_TRUE(CarrierPresent(door()));
}

// Nothing tells the door when the system's queue for the line empties: it
// looks again after a millisecond, then twice as late each time up to a
// tick, so a caller who reads at once gets the next screen at once.
TEST_F(OutputWaitTest, AWaitForTheSystemsQueueLooksAgainSoonAndBacksOffToATick) {
  fx.line.holdsWritten = true;
  Write(door(), "\x1b[2J");
  std::vector<std::uint64_t> looks;
  whileWaiting = [this, &looks](int idle) {
    looks.push_back(fx.clock.elapsedMilliseconds());
    if (idle == 9) fx.line.takes = testing::FakeLine::kTakesAll;
  };
  const std::uint64_t start = fx.clock.elapsedMilliseconds();
  DrainOutput(door());
  std::vector<std::uint64_t> waits;
  for (const std::uint64_t look : looks)
    waits.push_back(look - (waits.empty() ? start : looks[waits.size() - 1]));
  EXPECT_EQ(waits, (std::vector<std::uint64_t>{1, 2, 4, 8, 16, 32, 55, 55, 55}));
  EXPECT_EQ(fx.line.held, 0u);
  EXPECT_EQ(fx.clock.elapsedMilliseconds() - start, 228u) << "no look after the queue emptied";
}

// A caller on a socket whose window is full: the door goes on waiting for
// keys, and what it wrote meanwhile leaves as soon as the line takes it.
TEST_F(OutputWaitTest, AKeyWaitWritesWhatTheLineTakesAsItTakesIt) {
  Write(door(), "Your choice: ");
  whileWaiting = [this](int idle) {
    if (idle == 10) fx.line.takes = testing::FakeLine::kTakesAll;
    if (idle == 20) fx.line.type("\r");
  };
  EXPECT_EQ(WaitForKey(door(), "\r"), '\r');
  EXPECT_EQ(fx.line.sent, "Your choice: ");
}

}  // namespace
}  // namespace vorn
