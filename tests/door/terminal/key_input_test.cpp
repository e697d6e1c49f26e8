// Tests of door/terminal/key_input.h.
#include "door/terminal/key_input.h"

#include <gtest/gtest.h>

#include <string>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::DoorFixture;

// Types keys on a simulated line and a simulated keyboard and checks what comes out of GetKey and
// what stays queued. PollInput moves keys from the two sources into a remote and a local queue,
// turning the caller's escape sequences into extended keys, a zero followed by a scan code, and
// running the sysop's hotkeys on the way. GetKey polls and idles until a queue has a key. The
// tests look into both queues directly, because much of the behaviour lies in what is left there.
constexpr std::uint16_t kRemoteSpeed = 2400;

class KeyInputTest : public ::testing::Test {
 protected:
  Door& door() { return *fx.door; }
  // A started door with the caller on port 0.
  void startRemote() { fx.startAs(true, false, kRemoteSpeed); }
  // Takes the bytes one by one, so an extended key counts as two. GetKey waits for what is
  // missing, so count must not be higher than the number of bytes on their way.
  std::string takeKeys(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys.push_back(static_cast<char>(GetKey(door())));
    return keys;
  }

  DoorFixture fx;
};

TEST_F(KeyInputTest, CallersTerminalKeysBecomeExtendedKeys) {
  startRemote();
  fx.line.type("\x1b[A\x7f\x1b[x");
  // Cursor up becomes 0 H and 0x7F becomes 0 S, while the unknown sequence passes unchanged: 2 + 2
  // + 3 = 7 bytes.
  EXPECT_EQ(takeKeys(7), "\0H\0S\x1b[x"s);
  EXPECT_TRUE(door().input.remoteKeys.empty());
}

TEST_F(KeyInputTest, LoneEscapeComesOutAfterAHundredMilliseconds) {
  startRemote();
  fx.line.type("\x1b");
  const std::uint64_t before = fx.clock.elapsedMilliseconds();
  EXPECT_EQ(GetKey(door()), 27);
  EXPECT_EQ(fx.clock.elapsedMilliseconds() - before, 100u);
  // The wait for the rest of a sequence is made of ten sleeps, 100 milliseconds in all. Only after
  // that does the Escape count as a key of its own.
  EXPECT_EQ(fx.clock.sleeps, 10);
}

TEST_F(KeyInputTest, EscapeBracketWithNothingAfterItIsQueuedAsReceived) {
  startRemote();
  fx.line.type("\x1b[");
  EXPECT_EQ(takeKeys(2), "\x1b["s);
  EXPECT_EQ(fx.clock.sleeps, 10);
}

// Unlike an Escape, a lone zero is no key in itself, so nothing is gained by waiting for more.
// When the scan code is there too, the pair comes through whole.
TEST_F(KeyInputTest, ZeroWithoutItsScanCodeIsDroppedWithoutWaiting) {
  startRemote();
  fx.line.type("\0"s);
  EXPECT_FALSE(PollInput(door()));
  EXPECT_TRUE(door().input.remoteKeys.empty());
  EXPECT_EQ(fx.clock.sleeps, 0);
  fx.line.type("\0M"s);
  EXPECT_EQ(takeKeys(2), "\0M"s);
}

TEST_F(KeyInputTest, LocalKeysComeBeforeRemoteKeys) {
  startRemote();
  fx.line.type("b");
  fx.keyboard.type("a");
  EXPECT_EQ(GetKey(door()), 'a');
  // lastKeyLocal tells where the last key came from; PutBackKey needs that to choose the queue.
  EXPECT_TRUE(door().input.lastKeyLocal);
  EXPECT_EQ(GetKey(door()), 'b');
  EXPECT_FALSE(door().input.lastKeyLocal);
}

TEST_F(KeyInputTest, RemotePairIsNeverSplitByALocalKey) {
  startRemote();
  fx.line.type("\x1b[A");
  EXPECT_EQ(GetKey(door()), 0);
  fx.keyboard.type("z");
  // The zero is already out, so the H must follow even though a local key is waiting. A z in
  // between would be taken for the scan code.
  EXPECT_EQ(GetKey(door()), 'H');
  EXPECT_EQ(GetKey(door()), 'z');
}

TEST_F(KeyInputTest, LocalExtendedKeyWithoutHandlerIsQueued) {
  startRemote();
  fx.keyboard.press(scan::kAltX);
  // Alt-X comes as a zero and its scan code 0x2D, which leaves the reading code to deal with it.
  EXPECT_EQ(takeKeys(2), "\0\x2d"s);
}

TEST_F(KeyInputTest, FunctionKeysShowStatusPagesAndQueueNothing) {
  startRemote();
  fx.keyboard.press(scan::kF1 + 2);  // F3
  EXPECT_FALSE(PollInput(door()));
  EXPECT_TRUE(door().input.localKeys.empty());
  EXPECT_EQ(door().statusLine.mode, 3);
}

// The key is still swallowed and does not reach the queue; only its effect on the status line is
// held back.
TEST_F(KeyInputTest, FunctionKeysLeaveTheStatusLineAloneWhileTheSysopIsBusy) {
  startRemote();
  const std::uint8_t before = door().statusLine.mode;
  door().input.sysopBusy = true;
  fx.keyboard.press(scan::kF1 + 2);
  EXPECT_FALSE(PollInput(door()));
  EXPECT_TRUE(door().input.localKeys.empty());
  EXPECT_EQ(door().statusLine.mode, before);
}

// What a hotkey handler saw while it ran.
struct HandlerView {
  int runs = 0;
  bool hotkeysEnabled = true;
  std::string abortKeys;
};
// A handler is given nothing but the door, so it leaves its observations here. Each test using it
// clears it first.
HandlerView handlerView;

void ObservingHandler(Door& door) {
  ++handlerView.runs;
  handlerView.hotkeysEnabled = door.input.hotkeysEnabled;
  handlerView.abortKeys = door.output.abortKeys;
}

void QuittingHandler(Door& door) {
  ObservingHandler(door);
  throw ProgramExit{0};
}

// Compares the state during the handler with the state after it. With the abort keys set aside,
// output of the handler cannot be cut short by them.
TEST_F(KeyInputTest, HotkeyRunsWithHotkeysOffAndAbortKeysSetAside) {
  startRemote();
  handlerView = {};
  door().input.hotkeyTable[scan::kAltN] = ObservingHandler;
  door().output.abortKeys = "Q";
  fx.keyboard.press(scan::kAltN);
  EXPECT_FALSE(PollInput(door()));
  EXPECT_EQ(handlerView.runs, 1);
  EXPECT_FALSE(handlerView.hotkeysEnabled);
  EXPECT_EQ(handlerView.abortKeys, "");
  EXPECT_TRUE(door().input.hotkeysEnabled);
  EXPECT_EQ(door().output.abortKeys, "Q");
  EXPECT_TRUE(door().input.localKeys.empty());
}

// The handler leaves by an exception, so the hotkey flag and the abort keys have to be restored
// while the stack unwinds, not by statements after the call.
TEST_F(KeyInputTest, HotkeyStateComesBackWhenTheHandlerEndsTheProgram) {
  startRemote();
  handlerView = {};
  door().input.hotkeyTable[scan::kAltQ] = QuittingHandler;
  door().output.abortKeys = "S";
  fx.keyboard.press(scan::kAltQ);
  EXPECT_THROW(PollInput(door()), ProgramExit);
  EXPECT_EQ(handlerView.runs, 1);
  EXPECT_TRUE(door().input.hotkeysEnabled);
  EXPECT_EQ(door().output.abortKeys, "S");
}

TEST_F(KeyInputTest, HotkeyInsideAHandlerIsQueuedAsAnOrdinaryKey) {
  startRemote();
  handlerView = {};
  door().input.hotkeyTable[scan::kAltN] = ObservingHandler;
  // Stands for a handler that is already running. In that state a second hotkey starts no handler
  // inside the first and is queued as 0 and 0x31.
  door().input.hotkeysEnabled = false;
  fx.keyboard.press(scan::kAltN);
  EXPECT_TRUE(PollInput(door()));
  EXPECT_EQ(handlerView.runs, 0);
  EXPECT_EQ(door().input.localKeys, "\0\x31"s);
}

TEST_F(KeyInputTest, QueuesTakeKeysOnlyBelowTwoHundredFifty) {
  startRemote();
  fx.line.type(std::string(260, 'r'));
  fx.keyboard.type(std::string(260, 'l'));
  // Each poll takes at most one key from each source, so 300 polls are more than enough to offer
  // all 260. The last 10 stay at their source and are not lost.
  for (int poll = 0; poll < 300; ++poll) PollInput(door());
  EXPECT_EQ(door().input.remoteKeys.size(), 250u);
  EXPECT_EQ(door().input.localKeys.size(), 250u);
  EXPECT_EQ(fx.line.incoming.size(), 10u);  // waiting in the driver
  EXPECT_EQ(fx.keyboard.keys.size(), 10u);  // waiting in the keyboard buffer
  // GetKey takes a local key, which leaves 249, and the next poll fills the free place from the
  // keyboard.
  GetKey(door());
  PollInput(door());
  EXPECT_EQ(door().input.localKeys.size(), 250u);
}

TEST_F(KeyInputTest, OnePollMovesAtMostOneKeyFromEachSource) {
  startRemote();
  fx.line.type("xyz");
  fx.keyboard.type("abc");
  EXPECT_TRUE(PollInput(door()));
  EXPECT_EQ(door().input.localKeys, "a");
  EXPECT_EQ(door().input.remoteKeys, "x");
}

TEST_F(KeyInputTest, LocalSessionNeverReadsTheLine) {
  fx.startAs(true, false, 0);
  fx.line.type("x");
  EXPECT_FALSE(PollInput(door()));
  EXPECT_EQ(fx.line.incoming.size(), 1u);
}

TEST_F(KeyInputTest, EndOfTheLocalKeyboardEndsTheProgram) {
  fx.startAs(true, false, 0);
  fx.keyboard.type("k");
  // The end of the keyboard takes effect only when the keys typed before it are used up, so the
  // first GetKey still returns and the second ends the program.
  fx.keyboard.ended = true;
  EXPECT_EQ(GetKey(door()), 'k');  // keys typed before the end still count
  try {
    GetKey(door());
    FAIL() << "GetKey returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
}

TEST_F(KeyInputTest, WaitForKeyIgnoresEveryOtherKeyExtendedKeysIncluded) {
  startRemote();
  // The text is split because \x0db would be read as one longer escape.
  fx.line.type(
      "a\x1b[A\x0d"
      "b");
  fx.keyboard.press(scan::kF1 - 1);  // 58, no handler: queued
  EXPECT_EQ(WaitForKey(door(), "\r"), '\r');
  EXPECT_EQ(GetKey(door()), 'b');
}

TEST_F(KeyInputTest, WaitForKeyCountsAnExtendedKeyAsZero) {
  startRemote();
  fx.line.type("x\x1b[B");
  // A zero among the accepted keys matches the start of an extended key. The scan code is removed
  // as well, or the next reader would get it as a letter.
  EXPECT_EQ(WaitForKey(door(), "\0"s), 0);
  EXPECT_TRUE(door().input.remoteKeys.empty());  // its scan code went with it
}

TEST_F(KeyInputTest, FlushInputDiscardsBothQueuesAndWhatIsWaiting) {
  startRemote();
  fx.line.type("abc");
  fx.keyboard.type("de");
  // Moves one key of each source into its queue, so the flush meets both kinds: a and d are
  // queued, while bc and e still wait outside.
  PollInput(door());
  FlushInput(door());
  EXPECT_TRUE(door().input.localKeys.empty());
  EXPECT_TRUE(door().input.remoteKeys.empty());
  EXPECT_TRUE(fx.line.incoming.empty());
  EXPECT_TRUE(fx.keyboard.keys.empty());
}

TEST_F(KeyInputTest, PutBackKeyReturnsItToTheQueueItCameFrom) {
  startRemote();
  fx.line.type("rs");
  fx.keyboard.type("l");
  EXPECT_EQ(GetKey(door()), 'l');
  PutBackKey(door(), 'l');
  EXPECT_EQ(door().input.localKeys, "l");
  EXPECT_EQ(GetKey(door()), 'l');
  EXPECT_EQ(GetKey(door()), 'r');
  // The key goes to the front of its queue, ahead of the s, so the caller's keys keep their order.
  PutBackKey(door(), 'r');
  EXPECT_EQ(door().input.remoteKeys.front(), 'r');
  EXPECT_EQ(takeKeys(2), "rs");
}

TEST_F(KeyInputTest, WaitingForAKeyIdlesInsteadOfSpinning) {
  startRemote();
  fx.clock.onIdle = [&] {
    // The key arrives at the fifth idle. Exactly five idles at the end show that GetKey idled
    // between its looks at the queues and returned without one more wait.
    if (fx.clock.idles == 5) fx.line.type("k");
  };
  EXPECT_EQ(GetKey(door()), 'k');
  EXPECT_EQ(fx.clock.idles, 5);
}

// Bytes already read from the line wake no wait: those that give no key are
// judged on at once, and the key after them comes without a tick's delay.
TEST_F(KeyInputTest, BytesThatGiveNoKeyAreJudgedWithoutAWait) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const auto times = [](std::string_view text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  // Each row is a long run of bytes that gives no key, for example 800 times two bytes, with one
  // Enter behind it.
  const Case cases[] = {
      {"emoji CP437 lacks", times("\xF0\x9F\x98\x80", 400)},
      {"CJK characters", times("\xE4\xB8\xAD", 100)},
      {"malformed UTF-8", times("\xFF\x80", 800)},
      {"a character broken off", times("\xE2\x94", 50)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    DoorFixture fixture;
    fixture.startAs(true, false, kRemoteSpeed);
    fixture.line.setCharset(LineCharset::kUtf8);
    fixture.line.descriptor = 5;  // the line's descriptor is watched in a wait
    fixture.line.type(test.bytes + "\r");
    EXPECT_EQ(GetKey(*fixture.door), '\r');
    // Zero idles means that the whole run was read through to the Enter without a single wait.
    EXPECT_EQ(fixture.clock.idles, 0);
    EXPECT_TRUE(fixture.line.incoming.empty());
  }
}

// Before the start nothing goes through the queues: the line's byte stays where it is and
// localKeys remains empty. An extended key is still handed out in two halves, so a poll between
// them has to report the pending scan code.
TEST_F(KeyInputTest, BeforeTheDoorStartsOnlyTheKeyboardIsReadDirectly) {
  fx.line.type("r");
  fx.keyboard.press(scan::kUp);
  fx.keyboard.type("a");
  EXPECT_TRUE(PollInput(door()));
  EXPECT_EQ(GetKey(door()), 0);
  EXPECT_TRUE(PollInput(door()));  // the scan code is still to come
  EXPECT_EQ(GetKey(door()), scan::kUp);
  EXPECT_EQ(GetKey(door()), 'a');
  EXPECT_FALSE(PollInput(door()));
  EXPECT_EQ(fx.line.incoming.size(), 1u);
  EXPECT_TRUE(door().input.localKeys.empty());
}

}  // namespace
}  // namespace vorn
