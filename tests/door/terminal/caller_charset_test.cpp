// Tests of door/terminal/caller_charset.h.
#include "door/terminal/caller_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "support/door_fixture.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::DoorFixture;
using testing::VtermScreen;

constexpr std::uint16_t kRemoteSpeed = 38400;
const std::string kQuestion = "\x1b[6n";
const std::string kErase = "\r\x1b[K";

// The start-up told the line the caller takes UTF-8.
bool TakesUtf8(const Door& door) { return door.platform.line.charset() == LineCharset::kUtf8; }

// The caller's terminal behind the fake line, drawn by libvterm: one that
// takes UTF-8, one that shows every byte as a CP437 glyph, or one that never
// answers. It answers the cursor-position question from what it has drawn,
// at the first wait after the question, and the caller may type before and
// after the answer.
enum class Terminal { kUtf8, kCp437, kSilent };

struct ProbedCaller {
  void start(const std::string& charset, bool ansi = true, bool avatar = false,
             std::uint16_t speed = kRemoteSpeed) {
    fx.environment.set("VORN_CHARSET", charset);
    fx.startAs(ansi, avatar, speed);
    door().session.logFileName = "VORN.LOG";
  }
  void answerAs(Terminal terminal) {
    fx.clock.onIdle = [this, terminal] {
      ++waits;
      const std::string sent = fx.line.received();
      if (answered || sent.find(kQuestion) == std::string::npos) return;
      answered = true;
      if (terminal == Terminal::kSilent) return;
      VtermScreen screen;
      if (terminal == Terminal::kUtf8) {
        screen.feedUtf8(sent);
      } else {
        screen.feed(sent);
      }
      fx.line.type(typedBefore + "\x1b[" + std::to_string(screen.cursorRow()) + ";" +
                   std::to_string(screen.cursorColumn()) + "R" + typedAfter);
    };
  }
  Door& door() { return *fx.door; }
  std::string log() { return fx.dir.exists("VORN.LOG") ? fx.dir.read("VORN.LOG") : ""; }
  std::string takeKeys(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys.push_back(static_cast<char>(GetKey(door())));
    return keys;
  }

  DoorFixture fx;
  std::string typedBefore;
  std::string typedAfter;
  bool answered = false;
  int waits = 0;
};

TEST(CallerCharsetTest, AUtf8TerminalIsFoundByTheProbe) {
  ProbedCaller caller;
  caller.start("auto");
  caller.answerAs(Terminal::kUtf8);
  ChooseCallerCharset(caller.door());
  EXPECT_TRUE(TakesUtf8(caller.door()));
  EXPECT_EQ(caller.fx.line.received(), "\r\xE0\xB8\xBF" + kQuestion + kErase);
  EXPECT_NE(caller.log().find("The caller's terminal takes UTF-8"), std::string::npos)
      << caller.log();
  EXPECT_TRUE(caller.door().input.remoteKeys.empty()) << "the reply is no key";
  // The probe is gone from the caller's screen.
  VtermScreen screen;
  screen.feedUtf8(caller.fx.line.received());
  EXPECT_EQ(screen.cell(1, 1).character, ' ');
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(CallerCharsetTest, ACp437TerminalIsFoundByTheProbe) {
  ProbedCaller caller;
  caller.start("auto");
  caller.answerAs(Terminal::kCp437);
  ChooseCallerCharset(caller.door());
  EXPECT_FALSE(TakesUtf8(caller.door()));
  EXPECT_TRUE(caller.fx.line.received().ends_with(kErase));
  EXPECT_NE(caller.log().find("The caller's terminal takes CP437"), std::string::npos)
      << caller.log();
  EXPECT_TRUE(caller.door().input.remoteKeys.empty());
  VtermScreen screen;
  screen.feed(caller.fx.line.received());
  EXPECT_EQ(screen.cell(1, 1).character, ' ');
}

TEST(CallerCharsetTest, ATerminalThatNeverAnswersIsTakenForCp437AfterOneSecond) {
  ProbedCaller caller;
  caller.start("auto");
  caller.answerAs(Terminal::kSilent);
  ChooseCallerCharset(caller.door());
  EXPECT_FALSE(TakesUtf8(caller.door()));
  EXPECT_TRUE(caller.fx.line.received().ends_with(kErase));
  EXPECT_NE(caller.log().find("did not answer the probe: CP437"), std::string::npos)
      << caller.log();
  // Each wait is one blocking idle of a tick: one second is 19 of them.
  EXPECT_GE(caller.fx.clock.elapsedMilliseconds(), 1000u);
  EXPECT_LT(caller.fx.clock.elapsedMilliseconds(), 1100u);
  EXPECT_EQ(caller.waits, 19);
}

// A terminal on a slow link answers after the probe gave up: the answer is
// still no keys (its digits would run menu screens), while the caller's
// keys before and after it, a cursor key and a lone ESC among them, are.
TEST(CallerCharsetTest, AnAnswerThatComesTooLateIsNoKeys) {
  ProbedCaller caller;
  caller.start("auto");
  caller.answerAs(Terminal::kSilent);
  ChooseCallerCharset(caller.door());
  ASSERT_FALSE(TakesUtf8(caller.door()));
  caller.fx.clock.onIdle = nullptr;
  caller.fx.line.type("x\x1b[1;4R5\x1b[A");
  EXPECT_EQ(caller.takeKeys(4), "x5\0H"s);
  caller.fx.line.type("\x1b");
  EXPECT_EQ(caller.takeKeys(1), "\x1b");
  // Only the one answer that was asked for is taken out.
  caller.fx.line.type("\x1b[2;3R");
  EXPECT_EQ(caller.takeKeys(6), "\x1b[2;3R");
  EXPECT_TRUE(caller.door().input.remoteKeys.empty());
}

TEST(CallerCharsetTest, KeysTypedDuringTheProbeAreKeptInOrderWithoutTheReply) {
  ProbedCaller caller;
  caller.start("auto");
  caller.typedBefore = "x\x1b[A\xC3\xA9";  // x, cursor up, é
  caller.typedAfter = "y";
  caller.answerAs(Terminal::kUtf8);
  ChooseCallerCharset(caller.door());
  ASSERT_TRUE(TakesUtf8(caller.door()));
  EXPECT_EQ(caller.takeKeys(5), "x\0H\x82y"s);
  EXPECT_TRUE(caller.door().input.remoteKeys.empty());
}

TEST(CallerCharsetTest, ALostCarrierEndsTheProbeAtOnce) {
  ProbedCaller caller;
  caller.start("auto");
  caller.fx.clock.onIdle = [&caller] { caller.fx.line.carrier = false; };
  ChooseCallerCharset(caller.door());
  EXPECT_FALSE(TakesUtf8(caller.door()));
  EXPECT_LE(caller.fx.clock.idles, 1);
}

TEST(CallerCharsetTest, OnlyARemoteAnsiCallerIsProbed) {
  const struct {
    const char* name;
    const char* charset;
    bool ansi;
    bool avatar;
    std::uint16_t speed;
    bool utf8;
    const char* logged;
  } cases[] = {
      {"plain caller, auto", "auto", false, false, kRemoteSpeed, false, "Plain caller: CP437"},
      {"AVATAR caller, auto", "auto", true, true, kRemoteSpeed, false, "AVATAR caller: CP437"},
      {"AVATAR caller, utf8", "utf8", false, true, kRemoteSpeed, false, "AVATAR caller: CP437"},
      {"ANSI caller, utf8", "utf8", true, false, kRemoteSpeed, true, ""},
      {"plain caller, utf8", "utf8", false, false, kRemoteSpeed, true, ""},
      {"local session, auto", "auto", true, false, 0, false, ""},
      {"cp437", "cp437", true, false, kRemoteSpeed, false, ""},
      {"unset", "", true, false, kRemoteSpeed, false, ""},
      {"unknown", "UTF-8", true, false, kRemoteSpeed, false,
       "VORN_CHARSET is not cp437, utf8 or auto: the caller gets CP437"},
  };
  for (const auto& c : cases) {
    ProbedCaller caller;
    caller.start(c.charset, c.ansi, c.avatar, c.speed);
    ChooseCallerCharset(caller.door());
    EXPECT_EQ(TakesUtf8(caller.door()), c.utf8) << c.name;
    EXPECT_EQ(caller.fx.line.received(), "") << c.name << ": nothing is sent";
    EXPECT_EQ(caller.fx.clock.idles, 0) << c.name;
    if (*c.logged != '\0') {
      EXPECT_NE(caller.log().find(c.logged), std::string::npos) << c.name << ": " << caller.log();
    } else {
      EXPECT_EQ(caller.log(), "") << c.name;
    }
  }
}

// A UTF-8 caller's keys: one character split over two polls gives nothing
// half, the cursor keys still work, and malformed input is dropped.
TEST(CallerCharsetTest, AUtf8CallersKeysAreReadAsCp437) {
  ProbedCaller caller;
  caller.start("utf8");
  ChooseCallerCharset(caller.door());
  ASSERT_TRUE(TakesUtf8(caller.door()));
  caller.fx.line.type("\xE2\x94");
  EXPECT_FALSE(PollInput(caller.door()));
  EXPECT_FALSE(PollInput(caller.door()));
  caller.fx.line.type(
      "\x80\x1b[B\x1b\xC3\xA9\x1b\xFF"
      "a\xE2\x82\xAC"
      "b");
  EXPECT_EQ(caller.takeKeys(8),
            "\xC4\0P\x1b\x82\x1b"
            "ab"s);
  EXPECT_TRUE(caller.door().input.remoteKeys.empty());
}

}  // namespace
}  // namespace vorn
