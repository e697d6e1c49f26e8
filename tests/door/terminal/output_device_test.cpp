// Tests of door/terminal/output_device.h.
#include "door/terminal/output_device.h"

#include <gtest/gtest.h>

#include <string>

#include "door/terminal/key_input.h"
#include "door/terminal/split_writes.h"
#include "support/counting_mirror.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::CountingMirror;
using testing::DoorFixture;
using testing::ExpectedScreen;
using testing::RowText;
using testing::ScreenPicture;

// Tests the path from Write to the local screen and the caller's line. Bytes collect in a buffer;
// when it is full, or the write ends, they are processed as one chunk, which polls the input,
// interprets the codes, draws on the screen and queues bytes for the line. Starting the fixture
// puts this path in place, which Remote does on construction; until then, and after
// DetachDoorDevice, bytes go to the screen uninterpreted. Abort keys and hotkeys can step in while
// a chunk is under way, and line input echoes along the same path.
struct Remote {
  explicit Remote(bool ansi = true, bool avatar = false) { fixture.startAs(ansi, avatar, 38400); }
  Door& door() { return *fixture.door; }
  DoorFixture fixture;
};

// The fixture is deliberately not started. The AVATAR bytes 0x16, 0x01 and 0x0f therefore show as
// their glyphs, and the colour stays 7.
TEST(OutputDeviceTest, BeforeInstallationBytesGoStraightToTheConsole) {
  DoorFixture fixture;
  CountingMirror mirror;
  fixture.door->platform.mirror = &mirror;
  Write(*fixture.door, "`a14:\x16\x01\x0fx");
  EXPECT_EQ(RowText(fixture.screen, 1), "`a14:▬☺☼x") << "no code is interpreted";
  EXPECT_EQ(fixture.screen.attribute(), 7);
  EXPECT_EQ(mirror.refreshes, 1) << "the end of the write still shows it";
}

// 200 bytes do not fit the buffer, so they pass as two chunks; a redraw for each would count 2.
TEST(OutputDeviceTest, ChunksAreQueuedOnTheLineAndTheScreenIsNotRedrawnForEach) {
  Remote remote;
  CountingMirror mirror;
  remote.door().platform.mirror = &mirror;
  const std::string text(200, 'x');
  Write(remote.door(), text);
  EXPECT_EQ(remote.fixture.line.pending, text) << "written when the door waits";
  EXPECT_EQ(remote.fixture.line.writes, 0);
  EXPECT_EQ(mirror.refreshes, 1) << "two chunks within a sixtieth of a second";
}

// One poll takes one key: "hello" leaves three of four, and the two chunks of the 130 bytes leave
// one. The keys taken wait in localKeys in the order typed.
TEST(OutputDeviceTest, EveryProcessedChunkPollsInputOnce) {
  Remote remote;
  remote.fixture.keyboard.type("abcd");
  Write(remote.door(), "hello");
  EXPECT_EQ(remote.fixture.keyboard.keys.size(), 3u);
  Write(remote.door(), std::string(130, '-'));
  EXPECT_EQ(remote.fixture.keyboard.keys.size(), 1u) << "the full buffer and the end of the write";
  EXPECT_EQ(remote.door().input.localKeys, "abc");
}

TEST(OutputDeviceTest, ACodeAcrossTheBufferBoundaryActsOnce) {
  Remote remote;
  const std::string text = std::string(126, '.') + "`a14:x";
  Write(remote.door(), text);
  EXPECT_EQ(remote.fixture.line.received(), std::string(126, '.') + "\x1b[1;33mx");
  // The x is character 127: 80 fill the first row, so it stands at column 47 of the second.
  EXPECT_EQ(remote.fixture.screen.cell(47, 2).attribute, 14);
}

// A byte that means something to a stage acts wherever it lies in a chunk,
// and a control byte that means nothing to them passes as text: a chunk of
// 100 bytes with the code at every position ends as the same bytes written
// one by one.
TEST(OutputDeviceTest, ACodeActsWhereverItLiesInAChunk) {
  using testing::Caller;
  struct Case {
    const char* name;
    Caller caller;
    std::string code;
    bool markup;
  };
  const Case cases[] = {
      {"AVATAR colour", testing::kAvatarCaller, "\x16\x01\x1e", true},
      {"AVATAR repeat", testing::kAvatarCaller, "\x19-\x05", true},
      {"markup colour", testing::kAnsiCaller, "`a14:", true},
      {"markup bell", testing::kAnsiCaller, "\x07", true},
      {"a backquote with markup off", testing::kAnsiCaller, "`a14:", false},
      {"tab and line end", testing::kAnsiCaller, "\t\r\n", true},
      {"ANSI colour", testing::kAnsiCaller, "\x1b[1;31m", true},
  };
  constexpr std::size_t kChunk = 100;
  for (const Case& test : cases) {
    // Applied to both runs; otherwise the row with markup off would compare two different
    // settings.
    const auto prepare = [&test](DoorFixture& fixture) {
      fixture.door->output.markupEnabled = test.markup;
    };
    // The last start is where the code ends flush with the chunk: 95 for the five bytes of
    // "`a14:".
    for (std::size_t at = 0; at + test.code.size() <= kChunk; ++at) {
      SCOPED_TRACE(std::string(test.name) + " at " + std::to_string(at));
      const std::string text =
          std::string(at, 'x') + test.code + std::string(kChunk - at - test.code.size(), 'y');
      const testing::PipelineOutcome whole =
          testing::RunPipeline(test.caller, text, std::string::npos, prepare);
      DoorFixture bytes;
      bytes.startAs(test.caller.ansi, test.caller.avatar, test.caller.speed);
      prepare(bytes);
      // Drops whatever the start of the session put on the line, so that just this text is
      // compared.
      bytes.line.sent.clear();
      bytes.line.pending.clear();
      // One write for each byte, so no chunk holds a whole code and each must be carried from
      // write to write.
      for (const char byte : text) Write(*bytes.door, byte);
      const testing::PipelineOutcome byByte = testing::Outcome(bytes);
      EXPECT_EQ(whole.picture, byByte.picture);
      EXPECT_EQ(whole.received, byByte.received);
      EXPECT_EQ(whole.attribute, byByte.attribute);
    }
  }
}

// With abort keys set, the input is polled at every byte: x is taken at a, S at b. The rest of
// that write and all of the next are dropped.
TEST(OutputDeviceTest, AnAbortKeyStopsTheOutputAndIsReadNext) {
  Remote remote;
  remote.door().output.abortKeys = "Ss";
  remote.fixture.line.type("xS");  // x is no abort key and is discarded
  Write(remote.door(), "abcdefgh");
  Write(remote.door(), "more");
  EXPECT_EQ(RowText(remote.fixture.screen, 1), "ab")
      << "the byte at which S was seen is still shown";
  EXPECT_EQ(remote.fixture.line.received(), "ab");
  // A zero byte put in front of the list marks the output as stopped. The expected value needs the
  // s suffix, as a plain C string would end at that zero.
  EXPECT_EQ(remote.door().output.abortKeys, "\0Ss"s);
  remote.door().output.abortKeys.clear();
  // The key that stopped the output is kept for the next reader, while the x before it is gone, so
  // nothing is left to poll.
  EXPECT_EQ(GetKey(remote.door()), 'S');
  EXPECT_FALSE(PollInput(remote.door()));
}

TEST(OutputDeviceTest, AHotkeyWritingWhileAChunkIsProcessedIsShownWholeBeforeTheChunkGoesOn) {
  Remote remote;
  constexpr std::uint8_t kScan = 120;
  // The handler calls Write while the outer Write is still in its chunk, so the two must not mix
  // their bytes or codes.
  remote.door().input.hotkeyTable[kScan] = [](Door& door) { Write(door, "[`a14:hot`a7:]"); };
  remote.door().output.abortKeys = "Q";  // polls at every byte
  remote.fixture.keyboard.type("x");     // taken at the first byte; the hotkey at the poll after it
  remote.fixture.keyboard.press(kScan);
  Write(remote.door(), "ab`a15:cd");
  EXPECT_EQ(RowText(remote.fixture.screen, 1), "[hot]abcd");
  // The handler ends with "`a7:", so the chunk goes on from colour 7 and its change to 15 takes no
  // more than the bold sequence.
  EXPECT_EQ(remote.fixture.line.received(), "[\x1b[1;33mhot\x1b[0m]ab\x1b[1mcd");
  EXPECT_EQ(remote.fixture.screen.attribute(), 15);
}

// An extended key neither ends the text nor turns up among the local keys as a character.
TEST(OutputDeviceTest, AnExtendedKeyStopsNothing) {
  Remote remote;
  remote.door().output.abortKeys = "S";
  remote.fixture.keyboard.press(72);
  Write(remote.door(), "abc");
  EXPECT_EQ(RowText(remote.fixture.screen, 1), "abc");
  EXPECT_TRUE(remote.door().input.localKeys.empty());
}

TEST(OutputDeviceTest, DetachingProcessesWhatIsBufferedThenWritesOnlyLocally) {
  Remote remote;
  // Leaves the text in the buffer with no write to end it, so detaching has to process it, colour
  // code included.
  BufferWritePiece(remote.door(), "`a14:one");
  DetachDoorDevice(remote.door());
  EXPECT_EQ(remote.fixture.line.received(), "\x1b[1;33mone");
  Write(remote.door(), " `two");
  EXPECT_EQ(RowText(remote.fixture.screen, 1), "one `two");
  EXPECT_EQ(remote.fixture.line.received(), "\x1b[1;33mone");
}

// The typed backquote must come back as a character: if the echo treated it as the start of a
// code, it would be held back and missing from both screens. Enter is echoed as a line end and
// moves the cursor to row 2.
TEST(OutputDeviceTest, ReadingALineEchoesItOnceOnBothScreens) {
  Remote remote;
  remote.fixture.keyboard.type("ab`\r");
  EXPECT_EQ(ReadInputLine(remote.door()), "ab`");
  EXPECT_EQ(ScreenPicture(remote.fixture.screen),
            ExpectedScreen().row(1, "ab`", "07*80").picture());
  EXPECT_EQ(remote.fixture.line.received(), "ab`\r\n");
  EXPECT_EQ(remote.fixture.screen.cursorRow(), 2);
}

// The first backspace meets an empty line and sends nothing. The later one removes the b by
// stepping back, writing a blank over it and stepping back again.
TEST(OutputDeviceTest, ReadingALineTakesBackspacesAndIgnoresControlAndExtendedKeys) {
  Remote remote;
  remote.fixture.keyboard.type("\bab\x01\x1b");
  remote.fixture.keyboard.press(72);
  remote.fixture.keyboard.type("\bc\r");
  EXPECT_EQ(ReadInputLine(remote.door()), "ac");
  EXPECT_EQ(RowText(remote.fixture.screen, 1), "ac");
  EXPECT_EQ(remote.fixture.line.received(), "ab\b \bc\r\n");
}

// Of 130 keys the last four are neither stored nor echoed, yet Enter still ends the full line.
TEST(OutputDeviceTest, ALineHoldsAtMost126Characters) {
  Remote remote;
  remote.fixture.keyboard.type(std::string(130, 'x') + "\r");
  EXPECT_EQ(ReadInputLine(remote.door()), std::string(126, 'x'));
  EXPECT_EQ(remote.fixture.line.received(), std::string(126, 'x') + "\r\n")
      << "further keys are not echoed";
}

}  // namespace
}  // namespace vorn
