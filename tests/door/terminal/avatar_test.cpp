// Tests of door/terminal/avatar.h.
#include "door/terminal/avatar.h"

#include <gtest/gtest.h>

#include <string>

#include "door/terminal/split_writes.h"
#include "door/terminal/stage_cases.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::DoorFixture;
using testing::Escaped;
using testing::Events;
using testing::ExpectedScreen;
using testing::ExpectEvents;
using testing::ExpectSameWhenSplit;
using testing::FeedParts;
using testing::FiveRows;
using testing::Hex;
using testing::kAnsiCaller;
using testing::kAvatarCaller;
using testing::PipelineOutcome;
using testing::Prepare;
using testing::RunPipeline;
using testing::StageCase;

// Records what the interpreter reports, each command with the bytes it came
// as.
class RecordingSink final : public AvatarSink {
 public:
  // One event per call, so the list also shows where the interpreter cut the text: "ab" gives
  // "text a" and "text b", not "text ab".
  void text(std::string_view bytes) override { events.push_back("text " + Escaped(bytes)); }
  void command(const AvatarCommand& command) override {
    // The raw sequence goes in beside the decoded fields, so a byte lost or doubled while a split
    // sequence is put together shows up even when the decoding comes out right.
    events.push_back(Describe(command) + " <" + Escaped(command.sequence) + ">");
  }

  Events events;

 private:
  // Puts into words just the fields that belong to the operation, so a stale value in an unrelated
  // field of the command does not fail a case.
  static std::string Describe(const AvatarCommand& command) {
    const auto number = [](int value) { return std::to_string(value); };
    // Rows come first, as in the sequence: the bytes 2 and 3 of a clear or fill become "2x3", two
    // rows of three columns.
    const std::string area = number(command.height) + "x" + number(command.width);
    switch (command.op) {
      case AvatarOp::kClearScreen:
        return "clear screen";
      case AvatarOp::kRepeatChar:
        return "repeat " + Escaped(std::string(1, static_cast<char>(command.character))) + " " +
               number(command.count) + " times";
      case AvatarOp::kAttribute:
        return "attribute " + Hex(command.attribute);
      case AvatarOp::kBlink:
        return "blink";
      case AvatarOp::kUp:
        return "up";
      case AvatarOp::kDown:
        return "down";
      case AvatarOp::kLeft:
        return "left";
      case AvatarOp::kRight:
        return "right";
      case AvatarOp::kClearToEnd:
        return "clear to end of line";
      case AvatarOp::kGoTo:
        return "go to column " + number(command.column) + " row " + number(command.row);
      case AvatarOp::kInsertMode:
        return "insert mode";
      case AvatarOp::kScrollUp:
      case AvatarOp::kScrollDown:
        return std::string(command.op == AvatarOp::kScrollUp ? "scroll up " : "scroll down ") +
               number(command.count) + " rows " + number(command.top) + "-" +
               number(command.bottom) + " columns " + number(command.left) + "-" +
               number(command.right);
      // Both operations are described alike, so a clear has to arrive with its character already
      // set to a blank and its blink bit gone: attribute 9f is expected as "fill 1f", then the
      // blank between two separators, then "2x3".
      case AvatarOp::kClearArea:
      case AvatarOp::kFillArea:
        return "fill " + Hex(command.attribute) + " " +
               Escaped(std::string(1, static_cast<char>(command.character))) + " " + area;
      case AvatarOp::kDeleteChar:
        return "delete character";
      case AvatarOp::kRepeatPattern:
        return "pattern " + Escaped(command.pattern) + " " + number(command.count) + " times";
    }
    // Reached only by a value that is none of the enumerators above; without it control would run
    // off the end of a function that returns a string.
    return "?";
  }
};

// The interpreter is built around a state handed in from outside, and all its reports go to one
// sink, so the events of the separate parts end up in one list in order.
Events FeedAvatar(const std::vector<std::string_view>& parts) {
  RecordingSink sink;
  FeedParts<AvatarState>(parts,
                         [&sink](AvatarState& state) { return AvatarInterpreter(state, sink); });
  return sink.events;
}

// The order of the argument bytes can be read from the cases: a scroll takes count, top, left,
// bottom, right, so 01 02 01 04 50 is one row, rows 2-4, columns 1-80. Texts with a zero byte need
// the s suffix, or they would end at that byte. A literal is broken in two where a letter such as
// a follows a hex escape, which would otherwise take the letter in as another digit.
const StageCase kStageCases[] = {
    {"text goes on a byte at a time", "ab", {"text a", "text b"}},
    {"form feed", "\x0c", {"clear screen <\\x0c>"}},
    {"repeat a character", "\x19-\x05", {"repeat - 5 times <\\x19-\\x05>"}},
    {"attribute, blink bit cleared", "\x16\x01\x8f", {"attribute 0f <\\x16\\x01\\x8f>"}},
    {"the commands without arguments",
     "\x16\x02\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07\x16\x09\x16\x0e",
     {"blink <\\x16\\x02>", "up <\\x16\\x03>", "down <\\x16\\x04>", "left <\\x16\\x05>",
      "right <\\x16\\x06>", "clear to end of line <\\x16\\x07>", "insert mode <\\x16\\x09>",
      "delete character <\\x16\\x0e>"}},
    {"go to, row first", "\x16\x08\x07\x0b", {"go to column 11 row 7 <\\x16\\x08\\x07\\x0b>"}},
    {"scroll up",
     "\x16\x0a\x01\x02\x01\x04\x50",
     {"scroll up 1 rows 2-4 columns 1-80 <\\x16\\x0a\\x01\\x02\\x01\\x04P>"}},
    {"scroll down",
     "\x16\x0b\x00\x03\x05\x07\x09"s,
     {"scroll down 0 rows 3-7 columns 5-9 <\\x16\\x0b\\x00\\x03\\x05\\x07\\x09>"}},
    {"clear an area: blanks, blink bit cleared",
     "\x16\x0c\x9f\x02\x03",
     {"fill 1f   2x3 <\\x16\\x0c\\x9f\\x02\\x03>"}},
    {"fill an area, blink kept",
     "\x16\x0d\x9e*\x01\x02",
     {"fill 9e * 1x2 <\\x16\\x0d\\x9e*\\x01\\x02>"}},
    {"repeat a pattern",
     "\x16\x19\x04"
     "a``b\x03",
     {"pattern a``b 3 times <\\x16\\x19\\x04a``b\\x03>"}},
    {"an empty pattern", "\x16\x19\x00\x05"s, {"pattern  5 times <\\x16\\x19\\x00\\x05>"}},
    {"a pattern holds the codes that start sequences",
     "\x16\x19\x02\x0c\x16\x01",
     {"pattern \\x0c\\x16 1 times <\\x16\\x19\\x02\\x0c\\x16\\x01>"}},
    {"a ^V that starts no command is text with the byte after it",
     "\x16Qx",
     {"text \\x16Q", "text x"}},
    {"a second ^V is not a command", "\x16\x16\x03", {"text \\x16\\x16", "text \\x03"}},
};

TEST(AvatarTest, EachSequenceIsReportedOnceWholeDecodedWholeOrSplit) {
  for (const StageCase& test : kStageCases) ExpectEvents(test, FeedAvatar);
}

// 255 is the most the single length byte can say. As a signed char that byte would be -1, so the
// case also guards the way the length is read.
TEST(AvatarTest, APatternOfTheLongestLengthIsReportedWhole) {
  const std::string pattern(255, 'p');
  // The "!" after the count proves that the interpreter is back in plain text once the last copy
  // count has been read.
  const StageCase longest{
      "255 pattern bytes",
      "\x16\x19\xff" + pattern + "\x01!",
      {"pattern " + pattern + " 1 times <\\x16\\x19\\xff" + pattern + "\\x01>", "text !"}};
  ExpectEvents(longest, FeedAvatar);
}

TEST(AvatarTest, EveryByteOutsideTheTriggersIsTextAndEveryTriggerIsNot) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    // A fresh state for each byte: a trigger such as ^V leaves a sequence open, which would
    // swallow the byte of the next round.
    AvatarState state;
    RecordingSink sink;
    AvatarInterpreter(state, sink).feed(static_cast<std::uint8_t>(byte));
    // The triggers come from the interpreter's own list, so a trigger added there moves to the
    // other branch here without a change to the test.
    const bool trigger =
        std::find(AvatarInterpreter::kTriggers.begin(), AvatarInterpreter::kTriggers.end(), byte) !=
        AvatarInterpreter::kTriggers.end();
    if (trigger) {
      // Two outcomes are right for a trigger: silence while more bytes are awaited, as after 0x16,
      // or a command at once, as for 0x0c. Searching backwards from position 0 matches only at the
      // very start, so this rejects an event that begins with "text".
      EXPECT_TRUE(sink.events.empty() || sink.events.front().rfind("text", 0) != 0);
    } else {
      EXPECT_EQ(sink.events, Events{"text " + Escaped(std::string(1, static_cast<char>(byte)))});
      // A byte of plain text must not leave a sequence open behind it.
      EXPECT_TRUE(state.idle());
    }
  }
}

// One text and its result on both sides. Column and row count from 1 and are the cursor's place
// after the whole text, so a single x on an empty screen ends in column 2.
struct AvatarCase {
  const char* name;
  std::string text;
  std::string picture;   // the whole local screen
  std::string received;  // what the caller got
  int column;
  int row;
  std::uint8_t attribute;
  // Sets up the screen the text acts on; {} stands for no preparation. FiveRows leaves the cursor
  // at column 4, row 3, which is why the commands that do not move it are expected to end there.
  Prepare prepare;
};

// Builds the picture of a screen whose named rows are in attribute 07 over all 80 columns; a case
// with other colours has to spell out its runs through ExpectedScreen itself.
std::string Rows(std::initializer_list<std::pair<int, std::string>> rows, std::uint8_t blank = 7) {
  ExpectedScreen expected(blank);
  for (const auto& [number, text] : rows) expected.row(number, text, "07*80");
  return expected.picture();
}

// Has to stand before kCases, which copies it: objects in one source file are initialised from top
// to bottom. It is the expected picture where a command moves just the cursor or does nothing.
const std::string kFiveRows =
    Rows({{1, "row1"}, {2, "row2"}, {3, "row3"}, {4, "row4"}, {5, "row5"}});

// Fills start at the cursor and are cut to fit. At column 78 there is room for 3 columns, so a
// width of 5 is cut to 2; at row 24 there is room for 2 rows, so a height of 5 is cut to 1. The
// caller still gets the sequence as written. Pattern repeats differ: the caller gets the copies
// written out, after their colour codes are carried out, so `a14: arrives as ^V ^A 14.
const AvatarCase kCases[] = {
    {"form feed clears both screens in attribute 3",
     "ab\x0c"
     "c",
     ExpectedScreen(3).row(1, "c", "03*80").picture(),
     "ab\x16\x01\x03\x0c"
     "c",
     2,
     1,
     3,
     {}},
    {"attribute, blink bit cleared",
     "\x16\x01\x8fx",
     ExpectedScreen().row(1, "x", "0F*1 07*79").picture(),
     "\x16\x01\x8fx",
     2,
     1,
     15,
     {}},
    {"blink",
     "\x16\x02x",
     ExpectedScreen().row(1, "x", "87*1 07*79").picture(),
     "\x16\x02x",
     2,
     1,
     0x87,
     {}},
    {"repeat a character", "\x19-\x05", Rows({{1, "-----"}}), "\x19-\x05", 6, 1, 7, {}},
    {"up", "\x16\x03", kFiveRows, "\x16\x03", 4, 2, 7, FiveRows},
    {"down", "\x16\x04", kFiveRows, "\x16\x04", 4, 4, 7, FiveRows},
    {"left", "\x16\x05", kFiveRows, "\x16\x05", 3, 3, 7, FiveRows},
    {"right", "\x16\x06", kFiveRows, "\x16\x06", 5, 3, 7, FiveRows},
    {"clear to end of line", "\x16\x07",
     Rows({{1, "row1"}, {2, "row2"}, {3, "row"}, {4, "row4"}, {5, "row5"}}), "\x16\x07", 4, 3, 7,
     FiveRows},
    {"go to row and column",
     "\x16\x08\x07\x0bx",
     Rows({{7, "          x"}}),
     "\x16\x08\x07\x0bx",
     12,
     7,
     7,
     {}},
    {"scroll an area up", "\x16\x0a\x01\x02\x01\x04\x50",
     Rows({{1, "row1"}, {2, "row3"}, {3, "row4"}, {5, "row5"}}), "\x16\x0a\x01\x02\x01\x04\x50", 4,
     3, 7, FiveRows},
    {"scroll an area down", "\x16\x0b\x02\x02\x01\x05\x50",
     Rows({{1, "row1"}, {4, "row2"}, {5, "row3"}}), "\x16\x0b\x02\x02\x01\x05\x50", 4, 3, 7,
     FiveRows},
    {"scroll by 0 clears the area", "\x16\x0a\x00\x02\x02\x04\x03"s,
     Rows({{1, "row1"}, {2, "r  2"}, {3, "r  3"}, {4, "r  4"}, {5, "row5"}}),
     "\x16\x0a\x00\x02\x02\x04\x03"s, 4, 3, 7, FiveRows},
    {"an area with coordinates 0 and beyond the screen", "\x16\x0a\x01\x00\x00\x03\xff"s,
     Rows({{1, "row2"}, {2, "row3"}, {4, "row4"}, {5, "row5"}}), "\x16\x0a\x01\x00\x00\x03\xff"s, 4,
     3, 7, FiveRows},
    {"an area upside down scrolls nothing", "\x16\x0a\x01\x04\x01\x02\x50", kFiveRows,
     "\x16\x0a\x01\x04\x01\x02\x50", 4, 3, 7, FiveRows},
    {"clear an area from the cursor", "\x16\x0c\x9f\x02\x03",
     ExpectedScreen()
         .row(1, "row1", "07*80")
         .row(2, "row2", "07*80")
         .row(3, "row", "07*3 1F*3 07*74")
         .row(4, "row", "07*3 1F*3 07*74")
         .row(5, "row5", "07*80")
         .picture(),
     "\x16\x0c\x9f\x02\x03", 4, 3, 0x1f, FiveRows},
    {"fill an area, blink kept", "\x16\x0d\x9e*\x01\x02",
     ExpectedScreen()
         .row(1, "row1", "07*80")
         .row(2, "row2", "07*80")
         .row(3, "row**", "07*3 9E*2 07*75")
         .row(4, "row4", "07*80")
         .row(5, "row5", "07*80")
         .picture(),
     "\x16\x0d\x9e*\x01\x02", 4, 3, 0x9e, FiveRows},
    {"a fill at the right edge keeps one column less than the room", "\x16\x0d\x1e#\x01\x05",
     ExpectedScreen().row(1, std::string(77, ' ') + "##", "07*77 1E*2 07*1").picture(),
     "\x16\x0d\x1e#\x01\x05", 78, 1, 0x1e,
     [](DoorFixture& fixture) { fixture.screen.moveCursor(78, 1); }},
    {"a fill at the bottom keeps one row less than the room", "\x16\x0d\x1e#\x05\x01",
     ExpectedScreen().row(24, "#", "1E*1 07*79").picture(), "\x16\x0d\x1e#\x05\x01", 1, 24, 0x1e,
     [](DoorFixture& fixture) { fixture.screen.moveCursor(1, 24); }},
    {"delete a character", "\x16\x0e",
     Rows({{1, "row1"}, {2, "row2"}, {3, "ro3"}, {4, "row4"}, {5, "row5"}}), "\x16\x0e", 3, 3, 7,
     [](DoorFixture& fixture) {
       // The rows have to be drawn first, because FiveRows places the cursor too and would undo
       // the move. From column 3 the delete takes the w out of "row3".
       FiveRows(fixture);
       fixture.screen.moveCursor(3, 3);
     }},
    {"repeat a pattern through the whole pipeline",
     "\x16\x19\x04"
     "a``b\x03",
     Rows({{1, "a`ba`ba`b"}}),
     "a`ba`ba`b",
     10,
     1,
     7,
     {}},
    {"a pattern with a colour code",
     "\x16\x19\x06`a14:x\x02",
     ExpectedScreen().row(1, "xx", "0E*2 07*78").picture(),
     "\x16\x01\x0e"
     "xx",
     3,
     1,
     14,
     {}},
    {"a repeat inside a pattern is written in every copy",
     "\x16\x19\x06\x16\x19\x02"
     "ab\x05\x02!",
     Rows({{1, "abababababababababab!"}}),
     "abababababababababab!",
     22,
     1,
     7,
     {}},
    {"a pattern that is itself a repeat, twice",
     "\x16\x19\x06\x16\x19\x02"
     "ab\x02\x02Z",
     Rows({{1, "ababababZ"}}),
     "ababababZ",
     10,
     1,
     7,
     {}},
    {"a ^V that starts no command is text", "\x16Q", Rows({{1, "▬Q"}}), "\x16Q", 3, 1, 7, {}},
};

TEST(AvatarTest, SequencesActOnTheLocalScreenAndReachTheCallerWholeOrSplit) {
  for (const AvatarCase& test : kCases) {
    SCOPED_TRACE(test.name);
    // With npos the text goes through in one piece; cutting it up is left to the last check of the
    // loop.
    const PipelineOutcome outcome =
        RunPipeline(kAvatarCaller, test.text, std::string_view::npos, test.prepare);
    EXPECT_EQ(outcome.picture, test.picture);
    EXPECT_EQ(outcome.received, test.received);
    EXPECT_EQ(outcome.column, test.column);
    EXPECT_EQ(outcome.row, test.row);
    EXPECT_EQ(outcome.attribute, test.attribute);
    // The local screen and the caller's terminal are compared with the same number, so a colour
    // change that reaches just one of them fails here.
    EXPECT_EQ(outcome.remoteAttribute, test.attribute) << "the caller's terminal did the same";
    ExpectSameWhenSplit(kAvatarCaller, test.text, test.prepare);
  }
}

TEST(AvatarTest, AFormFeedReachesEveryCallerWithItsColour) {
  // Neither caller is the AVATAR one, yet both are expected to get the same four bytes: attribute
  // 3 first, then the form feed, so that the screen is cleared in that colour.
  for (const testing::Caller caller : {kAnsiCaller, testing::kPlainCaller}) {
    const PipelineOutcome outcome = RunPipeline(caller, "\x0c");
    EXPECT_EQ(outcome.received, "\x16\x01\x03\x0c");
    EXPECT_EQ(outcome.attribute, 3);
    EXPECT_EQ(outcome.remoteAttribute, 3);
  }
}

TEST(AvatarTest, AGoToSplitOverTwoWritesMovesOnceWhenComplete) {
  DoorFixture fixture;
  fixture.startAs(true, true, 38400);
  // The write ends after ^V ^H, with row and column still to come. The two checks below want both
  // ends untouched by it: the cursor just behind "ab", and no half sequence on the line.
  Write(*fixture.door, "ab\x16\x08");
  EXPECT_EQ(fixture.screen.cursorColumn(), 3);
  EXPECT_EQ(fixture.line.received(), "ab");
  // Row 5, column 10, then a letter that moves the cursor on to column 11. The letter is a literal
  // of its own because \x0ac would be read as one escape.
  Write(*fixture.door,
        "\x05\x0a"
        "c");
  EXPECT_EQ(fixture.screen.cursorColumn(), 11);
  EXPECT_EQ(fixture.screen.cursorRow(), 5);
  EXPECT_EQ(fixture.line.received(),
            "ab\x16\x08\x05\x0a"
            "c");
}

// The trace: a and b go in at column 2 and give "1ab234" with the cursor on the 2. The
// cursor-right command moves to the 3 and ends insert mode, so c replaces the 3 and leaves
// "1ab2c4" with the cursor in column 6.
TEST(AvatarTest, InsertModeShiftsTheRowUntilACursorMove) {
  const auto text = [](DoorFixture& fixture) {
    Write(*fixture.door, "1234");
    fixture.screen.moveCursor(2, 1);
  };
  const PipelineOutcome inserted = RunPipeline(kAvatarCaller,
                                               "\x16\x09"
                                               "ab\x16\x06"
                                               "c",
                                               std::string_view::npos, text);
  EXPECT_EQ(inserted.picture, Rows({{1, "1ab2c4"}}));
  EXPECT_EQ(inserted.column, 6);
  // A split can put the command and the letters into different writes, so insert mode has to
  // outlast the write that turned it on.
  ExpectSameWhenSplit(kAvatarCaller,
                      "\x16\x09"
                      "ab\x16\x06"
                      "c",
                      text);

  // Fills the row to its last column with a mark at the end, so that the one cell pushed out by
  // the insertion can be told from the dashes.
  const auto fullRow = [](DoorFixture& fixture) {
    Write(*fixture.door, std::string(79, '-') + "!");
    fixture.screen.moveCursor(1, 1);
  };
  const PipelineOutcome full = RunPipeline(kAvatarCaller,
                                           "\x16\x09"
                                           "x\r",
                                           std::string_view::npos, fullRow);
  EXPECT_EQ(full.picture, Rows({{1, "x" + std::string(79, '-')}}))
      << "the last cell is lost; CR is not inserted";
}

// An ANSI sequence in the text while insert mode is on is carried out on
// the local screen, not inserted; the text around it is.
TEST(AvatarTest, InsertModeLeavesAnEscapeSequenceToTheLocalAnsiInterpreter) {
  const auto text = [](DoorFixture& fixture) {
    Write(*fixture.door, "1234");
    fixture.screen.moveCursor(2, 1);
  };
  const std::string written =
      "\x16\x09"
      "a\x1b[1;33mb";
  const PipelineOutcome inserted =
      RunPipeline(kAvatarCaller, written, std::string_view::npos, text);
  // The a keeps attribute 07 and the b comes out in 0E, bright yellow, so the colour sequence took
  // effect between two insertions. Had its bytes been inserted, they would stand in the row and
  // push 234 further right.
  EXPECT_EQ(inserted.picture, ExpectedScreen().row(1, "1ab234", "07*2 0E*1 07*77").picture());
  EXPECT_EQ(inserted.column, 4);
  EXPECT_EQ(inserted.attribute, 0x0e);
  ExpectSameWhenSplit(kAvatarCaller, written, text);
}

TEST(AvatarTest, APatternOfTheLongestLengthIsHeldWhole) {
  const std::string pattern(255, 'p');
  const PipelineOutcome outcome = RunPipeline(kAvatarCaller, "\x16\x19\xff" + pattern +
                                                                 "\x01"
                                                                 "!");
  EXPECT_EQ(outcome.received, pattern + "!");
  // The text is 255 letters and "!", 256 characters: three full rows take 240, and the other 16
  // leave the cursor at column 17 of row 4.
  EXPECT_EQ(outcome.row, 4);
  EXPECT_EQ(outcome.column, 17);
}

// ^V ^Y, the pattern's length, the pattern and the number of copies.
std::string PatternRepeat(std::string_view pattern, int copies) {
  // Length and count each have to fit one byte, so neither may pass 255; a larger value would be
  // cut by the cast. Wrapping adds four bytes, which makes the repeat of "xy" six bytes long and
  // lets it serve as a pattern in turn.
  return "\x16\x19"s + static_cast<char>(pattern.size()) + std::string(pattern) +
         static_cast<char>(copies);
}

std::string Times(std::string_view text, std::size_t count) {
  std::string repeated;
  for (std::size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// 128 copies of a repeat that writes "xy" 253 times: 128 times the six
// bytes of the inner sequence and 253 times two bytes, the limit exactly.
// With 254 inner copies the limit falls within the last outer copy's inner
// repeat: it stops at the copy that would pass it, and the rest of the text
// follows as usual.
TEST(AvatarTest, NestedRepeatsWriteUpToTheByteLimitAndNoMore) {
  // Each outer copy costs 6 + 506 = 512 bytes, and 128 of them make 65536. The assertion ties the
  // numbers below to the limit, so changing the limit stops the build here until they are worked
  // out again.
  static_assert(128 * (6 + 253 * 2) == PatternRepeatState::kByteLimit);
  const PipelineOutcome atLimit =
      RunPipeline(kAvatarCaller, PatternRepeat(PatternRepeat("xy", 253), 128) + "!");
  EXPECT_EQ(atLimit.received, Times("xy", 128 * 253) + "!");

  const PipelineOutcome beyond =
      RunPipeline(kAvatarCaller, PatternRepeat(PatternRepeat("xy", 254), 128) + "!");
  // 127 outer copies cost 514 bytes each, 65278 together. That leaves 258; the last inner sequence
  // takes 6 and the remaining 252 hold 126 copies of "xy".
  const std::size_t lastInnerCopies =
      (PatternRepeatState::kByteLimit - 127 * (6 + 254 * 2) - 6) / 2;
  EXPECT_EQ(lastInnerCopies, 126u);
  EXPECT_EQ(beyond.received, Times("xy", 127 * 254 + lastInnerCopies) + "!");

  // The first repeat runs into the limit, and a second one follows in the same text. It comes out
  // whole only if the count of bytes starts again for it.
  const PipelineOutcome afterwards = RunPipeline(
      kAvatarCaller, PatternRepeat(PatternRepeat("xy", 254), 128) + PatternRepeat("ab", 2));
  EXPECT_TRUE(afterwards.received.ends_with("xyabab")) << "the next repeat has the whole limit";
}

TEST(AvatarTest, RepeatsNestedDeeperThanTheLimitAreDropped) {
  std::string nested = "x";
  for (int depth = 1; depth <= PatternRepeatState::kDepthLimit + 1; ++depth) {
    // Each round wraps the repeat of the round before, so the text is nested exactly depth levels
    // deep. The pattern grows by four bytes a level from one byte, so the length byte holds up to
    // 64 levels.
    nested = PatternRepeat(nested, 1);
    const PipelineOutcome outcome = RunPipeline(kAvatarCaller, nested + "!");
    // One level too many costs the whole content, as the x sits in the innermost repeat, but the
    // "!" behind the outermost one must still arrive.
    EXPECT_EQ(outcome.received, depth <= PatternRepeatState::kDepthLimit ? "x!" : "!")
        << "nested " << depth << " deep";
  }
}

// Three copies of ^V ^Y 3 make a repeat of the same three bytes, 22 times:
// each copy rebuilds the repeat, which would never end.
TEST(AvatarTest, APatternThatRebuildsItsOwnRepeatEnds) {
  DoorFixture fixture;
  fixture.startAs(true, true, 38400);
  // The count 22 is 0x16, the same byte as ^V. That is why the first byte of the third copy can
  // serve as the count of the repeat that the first two copies spell out.
  Write(*fixture.door, PatternRepeat("\x16\x19\x03", 22));
  // No level may be left open once the write is over, even when the limit broke the repeats off.
  EXPECT_EQ(fixture.door->output.patternRepeat.depth, 0);
  EXPECT_TRUE(fixture.door->output.patternRepeat.stopped) << "it ran into the byte limit";
  EXPECT_LE(fixture.line.received().size(), PatternRepeatState::kByteLimit);
}

TEST(AvatarTest, TheStatusLineRowsAreNeverScrolledOrFilled) {
  const auto withStatusLine = [](DoorFixture& fixture) {
    fixture.door->statusLine.mode = 1;
    fixture.screen.moveCursor(1, 23);
    // Put straight on the screen, not written through the door, so the setup does not depend on
    // the output code under test.
    for (const char ch : "row23\r\nstatus") fixture.screen.put(static_cast<std::uint8_t>(ch));
    fixture.screen.moveCursor(1, 23);
  };
  // Row 25 shows the status line itself; rows 23 and 24 tell the story.
  DoorFixture fixture;
  fixture.startAs(true, true, 38400);
  withStatusLine(fixture);
  // A fill of five rows from row 23, then a scroll down by one of rows 23 to 25 (0x17 to 0x19),
  // columns 1 to 80. Both reach into the status rows and have to be cut to row 23; scrolling a
  // single row by one just blanks it.
  Write(*fixture.door, "\x16\x0d\x1e#\x05\x01\x16\x0b\x01\x17\x01\x19\x50");
  EXPECT_EQ(testing::RowText(fixture.screen, 23), "") << "scrolled down inside the one usable row";
  EXPECT_EQ(testing::AttributeRuns(fixture.screen, 23), "1E*80")
      << "a blank row in the fill's attribute";
  EXPECT_EQ(testing::RowText(fixture.screen, 24), "status")
      << "no fill, no scroll on the status rows";
}

}  // namespace
}  // namespace vorn
