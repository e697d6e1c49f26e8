// When the door writes the caller's line, asks for its status and redraws
// the sysop's terminal: output collects on the line and goes out when the
// door is about to wait, the line is asked once a tick at most while output
// runs, and the terminal is redrawn at most sixty times a second and before
// every wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "support/counting_mirror.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using testing::CountingMirror;
using testing::DoorFixture;

class LinePacingTest : public ::testing::Test {
 protected:
  LinePacingTest() {
    fx.startAs(true, false, 38400);
    RunGuard(door());
  }
  Door& door() { return *fx.door; }
  DoorFixture fx;
};

// What the caller had received whenever the door began a wait.
struct SentAtEachWait {
  explicit SentAtEachWait(DoorFixture& fx) : fx_(fx) {
    fx_.clock.onIdle = [this] { seen.push_back(fx_.line.sent); };
  }
  DoorFixture& fx_;
  std::vector<std::string> seen;
};

TEST_F(LinePacingTest, WhatWasWrittenLeavesBeforeAKeyWaitAndInOrderWithTheKeys) {
  Write(door(), "Your choice: ");
  EXPECT_EQ(fx.line.sent, "") << "nothing is written before the door waits";
  SentAtEachWait waits(fx);
  fx.line.type("a");
  EXPECT_EQ(GetKey(door()), 'a');
  EXPECT_TRUE(waits.seen.empty()) << "a key already there is no wait";

  Write(door(), "a\r\n");
  const auto typeAtTheWait = fx.clock.onIdle;
  fx.clock.onIdle = [&] {
    typeAtTheWait();
    fx.line.type("b");
  };
  EXPECT_EQ(GetKey(door()), 'b');
  ASSERT_EQ(waits.seen.size(), 1u);
  EXPECT_EQ(waits.seen.front(), "Your choice: a\r\n") << "written before the wait";
}

TEST_F(LinePacingTest, ADelayAndTheDrainWriteFirst) {
  SentAtEachWait waits(fx);
  Write(door(), "one");
  DoorDelay(door(), 1000);
  ASSERT_FALSE(waits.seen.empty());
  EXPECT_EQ(waits.seen.front(), "one");

  fx.line.takes = 0;  // the caller reads nothing for a while
  Write(door(), "two");
  fx.clock.onIdle = [&] { fx.line.takes = testing::FakeLine::kTakesAll; };
  DrainOutput(door());
  EXPECT_EQ(fx.line.sent, "onetwo");
  EXPECT_EQ(fx.line.pending, "");
}

// A long run of output within one tick asks the line for its status once,
// however many strings and chunks it has; the next tick asks again, after
// writing what has collected.
TEST_F(LinePacingTest, TheLineIsAskedOnceATickWhileOutputRuns) {
  const int before = fx.line.statusCalls;
  for (int line = 0; line < 1000; ++line) WriteLine(door(), "`a14:", line, " a line of text");
  EXPECT_LE(fx.line.statusCalls - before, 1);
  EXPECT_EQ(fx.line.writes, 0);

  const int withinTheTick = fx.line.statusCalls;
  fx.clock.advanceTicks(1);
  Write(door(), "more");
  EXPECT_EQ(fx.line.statusCalls, withinTheTick + 1) << "a new tick";
  EXPECT_EQ(fx.line.writes, 1) << "what had collected went out with it";
  EXPECT_NE(fx.line.sent.find("999 a line of text"), std::string::npos);
}

// Within a tick the line still answers at once what it knows itself: a
// key that has come, a carrier that is gone.
TEST_F(LinePacingTest, WithinATickTheLineStillTellsWhatItKnows) {
  Write(door(), "x");
  fx.line.type("k");
  EXPECT_TRUE(CharWaiting(door()));
  fx.line.carrier = false;
  EXPECT_FALSE(CarrierPresent(door()));
  EXPECT_THROW(RunGuard(door()), ProgramExit);
}

// A poll that would find what the last one found, in the same tick, takes
// a short way; whatever has changed since still reaches it at once.
TEST(QuietPollTest, EveryChangeWithinTheTickReachesTheNextPoll) {
  struct Case {
    const char* change;
    bool remote;
    void (*make)(testing::DoorFixture&);
    bool ends;
    const char* remoteKeys;
    const char* localKeys;
  };
  const Case cases[] = {
      {"the caller types", true, [](DoorFixture& fx) { fx.line.type("k"); }, false, "k", ""},
      {"the carrier drops", true, [](DoorFixture& fx) { fx.line.carrier = false; }, true, "", ""},
      {"the sysop types", true, [](DoorFixture& fx) { fx.keyboard.type("s"); }, false, "", "s"},
      {"the sysop types, local", false, [](DoorFixture& fx) { fx.keyboard.type("s"); }, false, "",
       "s"},
      {"the keyboard ends", false, [](DoorFixture& fx) { fx.keyboard.ended = true; }, true, "", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.change);
    DoorFixture fx;
    fx.startAs(true, false, test.remote ? 38400 : 0);
    Door& door = *fx.door;
    for (int line = 0; line < 10; ++line) WriteLine(door, "a quiet line");
    test.make(fx);
    if (test.ends) {
      EXPECT_THROW(Write(door, "x"), ProgramExit);
      continue;
    }
    Write(door, "x");
    EXPECT_EQ(door.input.remoteKeys, test.remoteKeys);
    EXPECT_EQ(door.input.localKeys, test.localKeys);
  }
}

// Strings sent within the tick still look at the carrier: none goes out
// once the line knows it is gone, and a line given up takes none either.
TEST_F(LinePacingTest, AStringWithinTheTickGoesOnlyWhileTheCarrierIsKnown) {
  Write(door(), "x");
  SendString(door(), "kept");
  fx.line.carrier = false;
  SendString(door(), "dropped");
  fx.line.carrier = true;
  door().guard.lineGivenUp = true;
  SendString(door(), "given up");
  EXPECT_EQ(fx.line.received(), "xkept");
}

// The local keyboard the same way: a key typed still comes with the next
// chunk, but the terminal is asked once a tick.
TEST(LocalKeyboardPacingTest, TheKeyboardIsAskedOnceATickWhileOutputRuns) {
  DoorFixture fx;
  fx.startAs(true, false, 0);
  RunGuard(*fx.door);
  const int before = fx.keyboard.looks;
  for (int line = 0; line < 1000; ++line) WriteLine(*fx.door, "a line of text");
  EXPECT_LE(fx.keyboard.looks - before, 1);
  fx.keyboard.type("k");
  WriteLine(*fx.door, "a line of text");
  EXPECT_EQ(fx.door->input.localKeys, "k");
  const int withinTheTick = fx.keyboard.looks;
  fx.clock.advanceTicks(1);
  WriteLine(*fx.door, "a line of text");
  EXPECT_EQ(fx.keyboard.looks, withinTheTick + 1) << "a new tick";
  fx.keyboard.ended = true;
  EXPECT_THROW(WriteLine(*fx.door, "a line of text"), ProgramExit) << "within the tick too";
}

TEST_F(LinePacingTest, TheSysopsTerminalIsRedrawnAtMostSixtyTimesASecondAndBeforeEveryWait) {
  CountingMirror mirror;
  door().platform.mirror = &mirror;
  for (int line = 0; line < 100; ++line) WriteLine(door(), "a line");
  EXPECT_EQ(mirror.refreshes, 1);
  fx.clock.advanceMilliseconds(10);
  WriteLine(door(), "a line");
  EXPECT_EQ(mirror.refreshes, 1) << "within a sixtieth of a second";
  fx.clock.advanceMilliseconds(7);
  WriteLine(door(), "a line");
  EXPECT_EQ(mirror.refreshes, 2);

  WriteLine(door(), "the last line");
  int refreshesAtTheWait = 0;
  fx.clock.onIdle = [&] {
    refreshesAtTheWait = mirror.refreshes;
    fx.line.type("\r");
  };
  GetKey(door());
  EXPECT_EQ(refreshesAtTheWait, 3) << "the last line is shown before the door waits";
}

}  // namespace
}  // namespace vorn
