// Tests of door/terminal/markup.h.
#include "door/terminal/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "door/records/program_exit.h"
#include "door/terminal/language.h"
#include "door/terminal/screen_control.h"
#include "door/terminal/split_writes.h"
#include "door/terminal/stage_cases.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::Caller;
using testing::DoorFixture;
using testing::Escaped;
using testing::Events;
using testing::ExpectedScreen;
using testing::ExpectEvents;
using testing::ExpectSameWhenSplit;
using testing::FeedParts;
using testing::Hex;
using testing::kAnsiCaller;
using testing::kAvatarCaller;
using testing::kPlainCaller;
using testing::RowText;
using testing::RunPipeline;
using testing::ScreenPicture;
using testing::StageCase;

// Exercises the markup codes at two levels. The stage tests feed bytes to a MarkupExpander whose
// RecordingSink turns text and actions, through the Described helpers, into strings that are
// compared in order with a table. The screen tests write to a whole door and compare the local
// screen, the bytes the caller got and the attribute left behind. Both levels also feed the same
// input split, since a code may be cut between two writes and the part read so far has to survive
// in MarkupState. The centring code stands apart: its column is measured over the chunk before the
// text goes out.
std::string Described(const CursorTarget& target) {
  switch (target.kind) {
    case CursorTarget::Kind::kKeep:
      return "=";
    case CursorTarget::Kind::kAbsolute:
      return std::to_string(target.value);
    case CursorTarget::Kind::kRelative:
      // Negative numbers bring their own minus, so a plus is added to the others, zero included.
      // It keeps a relative 5 ("+5") apart from an absolute one ("5").
      return (target.value >= 0 ? "+" : "") + std::to_string(target.value);
  }
  return "?";
}

// Prints just the fields that the operation uses, so a field that is set but does not belong to
// the operation goes unnoticed by these tests. A repeat, for instance, reads value 0xc4 and number
// 10 and gives "repeat c4 10 times".
std::string Described(const MarkupAction& action) {
  const std::string value = Escaped(std::string(1, static_cast<char>(action.value)));
  switch (action.op) {
    case MarkupOp::kColour:
      return "colour " + Hex(action.value);
    case MarkupOp::kAttribute:
      return "attribute " + Hex(action.value);
    case MarkupOp::kForeground:
      return "foreground " + std::to_string(action.value);
    case MarkupOp::kBackground:
      return "background " + std::to_string(action.value);
    case MarkupOp::kHighIntensity:
      return "high intensity";
    case MarkupOp::kLowIntensity:
      return "low intensity";
    case MarkupOp::kMoveCursor:
      return "move " + Described(action.column) + "," + Described(action.row);
    case MarkupOp::kRepeatChar:
      return "repeat " + Hex(action.value) + " " + std::to_string(action.number) + " times";
    case MarkupOp::kClearToEndOfLine:
      return "clear to end of line";
    case MarkupOp::kHangUp:
      return "hang up";
    case MarkupOp::kLanguageText:
      return "language text " + std::to_string(action.number);
    case MarkupOp::kUserMacro:
      return "user macro " + value;
    case MarkupOp::kSystemMacro:
      return "system macro " + value;
    case MarkupOp::kWaitForEnter:
      return "wait for Enter";
    case MarkupOp::kBell:
      return "bell";
    case MarkupOp::kPause:
      return "pause";
  }
  return "?";
}

// Text and actions share one list, so their relative order is tested too. The "text " prefix is
// part of the contract: the test over all byte values tells text from actions by it.
class RecordingSink final : public MarkupSink {
 public:
  // One call makes one event, which pins down how bytes are grouped: "` x" must arrive as "` " in
  // one call and "x" in another.
  void text(std::string_view bytes) override { events.push_back("text " + Escaped(bytes)); }
  void action(const MarkupAction& action) override { events.push_back(Described(action)); }

  Events events;
};

// The expander is built around a state handed in from outside and keeps no open code of its own,
// so whatever must last from one part to the next has to be in MarkupState.
Events FeedMarkup(bool codesEnabled, const std::vector<std::string_view>& parts) {
  RecordingSink sink;
  FeedParts<MarkupState>(parts, [codesEnabled, &sink](MarkupState& state) {
    return MarkupExpander(state, codesEnabled, sink);
  });
  return sink.events;
}

// ExpectEvents wants a feeder that takes nothing but the parts, so the flag is bound here.
Events FeedWithCodes(const std::vector<std::string_view>& parts) { return FeedMarkup(true, parts); }

// Each row holds a name, the input and the expected events. Numbers wrap at a byte: 270 - 256 = 14
// gives 0e, and 300 - 256 = 44 repeats. Ten characters of a code are kept, the backquote among
// them: of "`a000000015" that leaves "`a00000001", hence attribute 01. Some literals are cut in
// two because a hex escape swallows every hex digit after it; "\x0b" directly followed by e would
// be read as one number.
const StageCase kStageCases[] = {
    {"text goes on a byte at a time", "ab", {"text a", "text b"}},
    {"two backquotes give one", "a``b", {"text a", "text `", "text b"}},
    {"a backquote and a blank are text as typed", "` x", {"text ` ", "text x"}},
    {"an unfinished code is text as typed", "`a15 x", {"text `a15 ", "text x"}},
    {"a code open at a control byte gives both", "`a1\x1a", {"text `a1\\x1a"}},
    {"an unknown letter gives its two bytes", "`E1", {"text `E", "text 1"}},
    {"a letter after the argument ends the code", "`a1a:", {"text `a1a", "text :"}},
    {"a backquote alone before a colon", "`:", {"text `:"}},
    {"attribute, either case", "`a15:`A14:", {"attribute 0f", "attribute 0e"}},
    {"an attribute taken mod 256", "`a270:", {"attribute 0e"}},
    {"a code past its tenth character loses the rest", "`a000000015:", {"attribute 01"}},
    {"foreground and background", "`f20:`b1:", {"foreground 20", "background 1"}},
    {"high and low intensity", "`h:`l:", {"high intensity", "low intensity"}},
    {"column", "`x6:", {"move 6,="}},
    {"row, relative", "`y-1:", {"move =,-1"}},
    {"column and row", "`g+5,-3:`g3,4:", {"move +5,-3", "move 3,4"}},
    {"a go-to or repeat without a comma does nothing", "`g5:`d196:", {}},
    {"the centring code acts only at the start of a chunk", "`c:", {}},
    {"repeat a character, the count taken mod 256",
     "`d196,10:`d65,300:",
     {"repeat c4 10 times", "repeat 41 44 times"}},
    {"system colour macro", "\x0b[1e", {"colour 1e"}},
    {"language text", "\x0b]040", {"language text 40"}},
    {"a negative language text number gives nothing", "\x0b]-01", {}},
    {"clear to end of line", "\x0b\\", {"clear to end of line"}},
    {"hang up, either case", "\x0bX\x0bx", {"hang up", "hang up"}},
    {"system macro, upper-cased",
     "\x0b"
     "e",
     {"system macro E"}},
    {"user macro, as typed",
     "\x06"
     "a",
     {"user macro a"}},
    {"a macro takes the next byte whatever it is", "\x06`a", {"user macro `", "text a"}},
    {"control bytes", "\x01\x07\x17\x1a", {"wait for Enter", "bell", "pause"}},
};

TEST(MarkupTest, EachCodeIsReportedOnceWholeOrSplit) {
  for (const StageCase& test : kStageCases) ExpectEvents(test, FeedWithCodes);
}

// The flag governs the backquote codes alone: in the first case the colour macro begun by 0x0b
// still acts, while each character of "`a14:" comes out as text.
TEST(MarkupTest, WithCodesOffABackquoteIsTextAndAnOpenCodeWaits) {
  const auto withoutCodes = [](const std::vector<std::string_view>& parts) {
    return FeedMarkup(false, parts);
  };
  ExpectEvents({"codes off",
                "`a14:\x0b[1e",
                {"text `", "text a", "text 1", "text 4", "text :", "colour 1e"}},
               withoutCodes);

  // Codes turned off (for a chat) while one is open: the bytes go on as text
  // and the code goes on once they are back on.
  MarkupState state;
  RecordingSink sink;
  // Every call makes a new expander, so the open backquote lives on in state alone. Had the x been
  // added to it, the code would read "`xh:" and high intensity would not be reported.
  MarkupExpander(state, true, sink).feed('`');
  MarkupExpander(state, false, sink).feed('x');
  MarkupExpander(state, true, sink).feed('h');
  MarkupExpander(state, true, sink).feed(':');
  EXPECT_EQ(sink.events, (Events{"text x", "high intensity"}));
}

TEST(MarkupTest, EveryByteOutsideTheTriggersIsTextAndEveryTriggerIsNot) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string alone(1, static_cast<char>(byte));
    const bool trigger =
        std::find(MarkupExpander::kTriggers.begin(), MarkupExpander::kTriggers.end(), byte) !=
        MarkupExpander::kTriggers.end();
    for (const bool codesEnabled : {true, false}) {
      // A fresh state for each byte and flag, since a trigger such as 0x06 would otherwise take
      // the next byte tested as its argument.
      MarkupState state;
      RecordingSink sink;
      MarkupExpander(state, codesEnabled, sink).feed(static_cast<std::uint8_t>(byte));
      // The backquote is a special case: it acts when codes are enabled and is ordinary text when
      // they are not.
      const bool acts = trigger || (codesEnabled && byte == MarkupExpander::kCodeStart);
      if (acts) {
        // No event at all is a valid result here: 0x06 still waits for its second byte, and 0x1a
        // on its own reports nothing. What must not come first is a text event.
        EXPECT_TRUE(sink.events.empty() || sink.events.front().rfind("text", 0) != 0);
      } else {
        EXPECT_EQ(sink.events, Events{"text " + Escaped(alone)});
        // Ordinary text must leave no code open, or the byte after it would be misread.
        EXPECT_TRUE(state.idle());
      }
    }
  }
}

// The expected columns fit (81 - length) / 2 + 1 in whole numbers, with the length cut at 80:
// "Hello" gives 76 / 2 + 1 = 39, and 81 dashes give 1. Measuring ends at the line end, so "more"
// does not count.
TEST(MarkupTest, TheCentringMeasureCountsTheVisibleTextAndTheMacrosTexts) {
  // Gives texts of known length: "user a" has six characters and "sys E" five, so with the X the
  // lengths are 7 and 6, and both come to column 38.
  const MacroText macroText = [](MacroIntroducer introducer, std::uint8_t code) {
    return std::string(introducer == MacroIntroducer::kUserInformation ? "user " : "sys ") +
           static_cast<char>(code);
  };
  EXPECT_EQ(CentringColumn("`C:Hello", macroText), 39);
  EXPECT_EQ(CentringColumn("`C:`a14:Hel`a15:lo\r\nmore", macroText), 39);
  EXPECT_EQ(CentringColumn("`C:\x06"
                           "aX",
                           macroText),
            38)
      << "\"user a\" and X";
  EXPECT_EQ(CentringColumn("`C:\x0b"
                           "eX",
                           macroText),
            38)
      << "\"sys E\" and X";
  // What is measured is "1E001ab", seven characters: each 0x0b goes with the byte after it, but
  // the digits behind "[" and "]" are counted although the output will consume them.
  EXPECT_EQ(CentringColumn("`C:\x0b[1E\x0bX\x0b]001ab", macroText), 38)
      << "the codes that act give no text; their arguments stay";
  EXPECT_EQ(CentringColumn("`C:" + std::string(81, '-'), macroText), 1);
}

struct MarkupCase {
  const char* name;
  Caller caller;
  std::string text;
  std::string shown;     // row 1 of the local screen
  std::string received;  // what the caller got
  // The local screen's attribute at the end. It can differ from what the caller sees: a plain
  // caller's "`f14:" leaves 14 here while the line carries no colour.
  std::uint8_t attribute;
};

// Every row starts at column 1 with attribute 7. Foreground 20 is 16 + 4, so colour 4 with the
// blink bit, 0x84. In "abcd`x-2:x" the cursor goes from column 5 to 3 and the x replaces the c. A
// caller with ANSI gets a cursor sequence for a move, a plain one gets blanks: from column 3 to 5
// that is two.
const MarkupCase kCases[] = {
    {"two backquotes show one", kAnsiCaller, "a``b", "a`b", "a`b", 7},
    {"a backquote and a blank show as typed", kAnsiCaller, "` x", "` x", "` x", 7},
    {"an unfinished colour code shows as typed", kAnsiCaller, "`a15 x", "`a15 x", "`a15 x", 7},
    {"colour code", kAnsiCaller, "`a15:word", "word", "\x1b[1mword", 15},
    {"the letter in either case", kAnsiCaller, "`A14:w", "w", "\x1b[1;33mw", 14},
    {"AVATAR colour", kAvatarCaller, "`a30:w", "w", "\x16\x01\x1ew", 30},
    {"an unknown letter shows as typed", kAnsiCaller, "`E12:x", "`E12:x", "`E12:x", 7},
    {"a letter after the argument ends the code", kAnsiCaller, "`a1a:", "`a1a:", "`a1a:", 7},
    {"a backquote alone before a colon", kAnsiCaller, "`:x", "`:x", "`:x", 7},
    {"a plain caller's colour code changes neither screen", kPlainCaller, "`a14:x", "x", "x", 7},
    {"a plain caller's foreground code changes the local one", kPlainCaller, "`f14:x", "x", "x",
     14},
    {"foreground above 15 blinks", kAnsiCaller, "`f20:x", "x", "\x1b[5;31mx", 0x84},
    {"background", kAnsiCaller, "`b1:x", "x", "\x1b[44mx", 0x17},
    {"high and low intensity", kAnsiCaller, "`h:a`l:b", "ab", "\x1b[1ma\x1b[0mb", 7},
    {"the code past its tenth character is lost, the colon still ends it", kAnsiCaller,
     "`a000000015:x", "x", "\x1b[34mx", 1},
    {"a colour taken mod 256", kAnsiCaller, "`a270:x", "x", "\x1b[1;33mx", 14},
    {"repeat a character", kAnsiCaller, "`d196,10:", "──────────", std::string(10, '\xc4'), 7},
    {"repeat without a comma does nothing", kAnsiCaller, "`d196:x", "x", "x", 7},
    {"go-to without a comma does nothing", kAnsiCaller, "ab`g5:x", "abx", "abx", 7},
    {"column", kAnsiCaller, "ab`x6:x", "ab   x", "ab\x1b[3Cx", 7},
    {"column, relative", kAnsiCaller, "abcd`x-2:x", "abxd", "abcd\x1b[2Dx", 7},
    {"a relative column below 1 is 1", kAnsiCaller, "`x-1:x", "x", "x", 7},
    {"a plain caller walks to the column", kPlainCaller, "ab`x5:x", "ab  x", "ab  x", 7},
    {"system colour macro", kAnsiCaller, "\x0b[1ex", "x", "\x1b[1;33;44mx", 0x1e},
    {"system colour macro, lower case", kAnsiCaller, "\x0b[1fx", "x", "\x1b[1;44mx", 0x1f},
    {"user macro: the caller's name", kAnsiCaller,
     "<\x06"
     "a>",
     "<Test Caller>", "<Test Caller>", 7},
    {"system macro: the node", kAnsiCaller,
     "\x0b"
     "E!",
     "1!", "1!", 7},
    {"clear to end of line", kAnsiCaller, "abc\x08\x08\x0b\\", "a", "abc\x08\x08\x1b[K", 7},
    {"bell for the caller only", kAnsiCaller,
     "a\x07"
     "b",
     "ab",
     "a\x07"
     "b",
     7},
    {"end-of-file byte", kAnsiCaller,
     "a\x1a"
     "b",
     "ab", "ab", 7},
    {"a code of ten kept characters acts", kAnsiCaller, "`a0000014:x", "x", "\x1b[1;33mx", 14},
    {"a code past ten characters loses the rest but acts at its colon", kAnsiCaller,
     "`a000000014:x", "x", "\x1b[34mx", 1},
    {"a code open at a control byte shows both", kAnsiCaller, "`a1\x1a", "`a1\u2192", "`a1\x1a", 7},
};

TEST(MarkupTest, CodesActOnBothScreensWholeOrSplit) {
  for (const MarkupCase& test : kCases) {
    SCOPED_TRACE(test.name);
    // A new door for each row, as colours and the cursor position carry over between writes.
    DoorFixture fixture;
    fixture.startAs(test.caller.ansi, test.caller.avatar, test.caller.speed);
    Write(*fixture.door, test.text);
    EXPECT_EQ(RowText(fixture.screen, 1), test.shown);
    EXPECT_EQ(fixture.line.received(), test.received);
    EXPECT_EQ(fixture.screen.attribute(), test.attribute);
    // The checks above cover one whole write; this repeats the text in pieces, where a code can be
    // cut in its middle.
    ExpectSameWhenSplit(test.caller, test.text);
  }
}

TEST(MarkupTest, AColourCodeSplitOverTwoWritesActsOnce) {
  DoorFixture fixture;
  fixture.startAs(true, false, 38400);
  Write(*fixture.door, "ab`a1");
  // The unfinished "`a1" is held back; sent now, it could not be taken back when the colon
  // arrives.
  EXPECT_EQ(fixture.line.received(), "ab");
  Write(*fixture.door, "5:cd");
  EXPECT_EQ(fixture.line.received(), "ab\x1b[1mcd");
  // The runs add up to the 80 cells of the row: two in the old colour, two bright, and 76 never
  // written.
  EXPECT_EQ(ScreenPicture(fixture.screen),
            ExpectedScreen().row(1, "abcd", "07*2 0F*2 07*76").picture());
}

// From column 10, row 2, the code gives 10 + 5 = 15 and 2 - 3 = -1, which is raised to row 1. The
// sequence leaves the row out because a missing number means 1 to an ANSI terminal.
TEST(MarkupTest, GoToMovesRelativeToTheCursorAndNeverBelowOne) {
  const auto from = [](DoorFixture& fixture) { fixture.screen.moveCursor(10, 2); };
  const testing::PipelineOutcome moved =
      RunPipeline(kAnsiCaller, "`g+5,-3:", std::string_view::npos, from);
  EXPECT_EQ(moved.column, 15);
  EXPECT_EQ(moved.row, 1);
  EXPECT_EQ(moved.received, "\x1b[;15H");
  ExpectSameWhenSplit(kAnsiCaller, "`g+5,-3:", from);
  // Absolute and relative moves in a chain: each relative one starts from where the character
  // before it left the cursor, so one wrong step shifts all that follows.
  ExpectSameWhenSplit(kAnsiCaller, "`g3,4:x`y-1:y`y+2:z", from);
}

// The expected text comes from DefaultText, so rewording it does not break the test. The brackets
// show that exactly the three digits are consumed and that the text lands between its neighbours.
TEST(MarkupTest, TheLanguageTextCodeShowsTheText) {
  const testing::PipelineOutcome outcome = RunPipeline(kAnsiCaller, "[\x0b]040]");
  EXPECT_EQ(outcome.received, "[" + DefaultText(40) + "]");
  ExpectSameWhenSplit(kAnsiCaller, "[\x0b]040]");
}

TEST(MarkupTest, ControlBytesWaitAndPause) {
  DoorFixture fixture;
  fixture.startAs(true, false, 38400);
  // The keys are typed ahead, so the wait finds them at once: it must throw the x away and end at
  // the Enter.
  fixture.line.type("x\r");
  Write(*fixture.door,
        "a\x01"
        "b");
  EXPECT_TRUE(fixture.line.incoming.empty()) << "output stopped until Enter";
  EXPECT_EQ(fixture.line.received(), "ab");

  const std::uint64_t before = fixture.clock.elapsedMilliseconds();
  Write(*fixture.door, "\x17");
  // Time is read from the fixture's clock, which the pause itself has to move on.
  EXPECT_GE(fixture.clock.elapsedMilliseconds() - before, 990u);
  EXPECT_EQ(RowText(fixture.screen, 1), "ab");
}

// Speed 0 makes the session a local one, with no line to drop. The recorded DTR changes tell the
// cases apart: a single false for the remote caller, none for the local one.
TEST(MarkupTest, TheHangUpMacroDropsTheLineOnlyForARemoteCaller) {
  DoorFixture remote;
  remote.startAs(true, false, 38400);
  // The guard ends the session at the poll after the write.
  EXPECT_THROW(Write(*remote.door, "\x0bX"), ProgramExit);
  EXPECT_EQ(remote.line.dtr, std::vector<bool>{false});
  EXPECT_EQ(remote.line.received(), "");

  DoorFixture local;
  local.startAs(true, false, 0);
  Write(*local.door, "\x0bx");
  EXPECT_TRUE(local.line.dtr.empty());
}

// With markup off even the doubled backquote stays double; reducing it to one is itself part of
// the markup.
TEST(MarkupTest, WithMarkupOffABackquoteIsOrdinary) {
  DoorFixture fixture;
  fixture.startAs(true, false, 38400);
  fixture.door->output.markupEnabled = false;
  Write(*fixture.door, "`a14:``");
  EXPECT_EQ(fixture.line.received(), "`a14:``");
  EXPECT_EQ(fixture.screen.attribute(), 7);
}

struct CentringCase {
  const char* name;
  std::string text;
  int column;  // where the visible text starts on the cursor's row
};

// The macro row measures "Test CallerX", 12 characters: 69 / 2 + 1 = 35. The colour row measures
// "1Eab" and so starts at 39, although just "ab" is shown.
const CentringCase kCentring[] = {
    {"five characters", "`C:Hello", 39},
    {"either case, codes take no room", "`c:`a14:Hel`a15:lo", 39},
    {"the text ends at the line end", "`C:Hello\r\nmore and more and more", 39},
    {"a macro takes the room of its text",
     "`C:\x06"
     "aX",
     35},
    {"a colour macro is only measured", "`C:\x0b[1Eab", 39},
    {"exactly 80 characters", "`C:" + std::string(80, '-'), 1},
    {"more than 80 characters start at column 1", "`C:" + std::string(81, '-'), 1},
};

// The code is swallowed without moving the cursor: three letters leave it at column 4.
TEST(MarkupTest, TheCentringCodeInsideAChunkDoesNothing) {
  const testing::PipelineOutcome outcome = RunPipeline(kAnsiCaller, "ab`c:d");
  EXPECT_EQ(outcome.received, "abd");
  EXPECT_EQ(outcome.column, 4);
}

TEST(MarkupTest, AChunkThatBeginsWithTheCentringCodeIsCentred) {
  for (const CentringCase& test : kCentring) {
    SCOPED_TRACE(test.name);
    DoorFixture fixture;
    fixture.startAs(true, false, 38400);
    // Any row but the first would do; it shows that centring keeps to the cursor's row.
    fixture.screen.moveCursor(1, 4);
    Write(*fixture.door, test.text);
    const std::string row = RowText(fixture.screen, 4);
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(test.column - 1)) << row;
    // Text that starts at column 1 needs no move, so there is no sequence to look for. Otherwise
    // the cursor goes right by one less than the column, 38 for column 39.
    if (test.column > 1) {
      const std::string move = "\x1b[" + std::to_string(test.column - 1) + "C";
      EXPECT_EQ(fixture.line.received().substr(0, move.size()), move)
          << "the move comes before the text";
    }
  }
}

TEST(MarkupTest, TheCentringMeasureLeavesTheCodesToTheOutput) {
  DoorFixture fixture;
  fixture.startAs(true, false, 38400);
  // Keeps the carrier up after the hang-up, so the session goes on and the "cd" behind the macro
  // can be checked.
  fixture.line.dropCarrierWithDtr = false;
  Write(*fixture.door, "`C:\x0b[1Eab\x0bXcd");
  // The measure passes over the same hang-up macro first. If it acted on it, there would be two
  // entries here.
  EXPECT_EQ(fixture.line.dtr, std::vector<bool>{false})
      << "the line is dropped once, by the output";
  // "1Eabcd" measures six characters: 75 / 2 + 1 = 38, where the first visible letter stands in
  // the macro's colour.
  EXPECT_EQ(fixture.screen.cell(38, 1).attribute, 0x1e);
  EXPECT_EQ(RowText(fixture.screen, 1), std::string(37, ' ') + "abcd");
}

}  // namespace
}  // namespace vorn
