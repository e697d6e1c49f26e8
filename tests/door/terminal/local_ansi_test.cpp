// Tests of door/terminal/local_ansi.h.
#include "door/terminal/local_ansi.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "door/terminal/screen_control.h"
#include "door/terminal/split_writes.h"
#include "door/terminal/stage_cases.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::DoorFixture;
using testing::Events;
using testing::ExpectedScreen;
using testing::ExpectEvents;
using testing::ExpectSameWhenSplit;
using testing::FeedParts;
using testing::FiveRows;
using testing::kAnsiCaller;
using testing::PipelineOutcome;
using testing::RowText;
using testing::RunPipeline;
using testing::StageCase;

// A screen that records what the interpreter asks of it. The cursor starts
// at column 4, row 3 of a full screen and follows the moves; the local
// attribute starts at 1F, the caller's at 1C.
class RecordingScreen final : public LocalScreen {
 public:
  int cursorColumn() const override { return column_; }
  int cursorRow() const override { return row_; }
  int windowHeight() const override { return TextScreen::kRows; }
  std::uint8_t attribute() const override { return attribute_; }
  std::uint8_t callerAttribute() const override { return 0x1c; }
  // The request is recorded before the range check, so a move off the screen still shows up as an
  // event while the position stays as it was.
  void moveCursor(int column, int row) override {
    events.push_back("move " + std::to_string(column) + "," + std::to_string(row));
    if (column < 1 || column > TextScreen::kColumns || row < 1 || row > TextScreen::kRows) return;
    column_ = column;
    row_ = row;
  }
  // Clearing is recorded and nothing more; the cursor does not go home here as it does on the real
  // screen.
  void clearWindow() override { events.push_back("clear window"); }
  void clearToEndOfLine() override { events.push_back("clear to end of line"); }
  void insertLines(int count) override { events.push_back("insert " + std::to_string(count)); }
  void deleteLines(int count) override { events.push_back("delete " + std::to_string(count)); }
  // The new attribute is kept as well as recorded, so a later colour sequence builds on the
  // earlier one.
  void setColour(std::uint8_t attribute) override {
    events.push_back("colour " + testing::Hex(attribute));
    attribute_ = attribute;
  }

  Events events;

 private:
  int column_ = 4;
  int row_ = 3;
  std::uint8_t attribute_ = 0x1f;
};

// Returns what the interpreter asked of the screen, in order. The parts may cut a sequence
// anywhere, since its progress lives in the LocalAnsiState and not in the LocalAnsi object made
// around it.
Events FeedLocalAnsi(const std::vector<std::string_view>& parts) {
  RecordingScreen screen;
  FeedParts<LocalAnsiState>(parts,
                            [&screen](LocalAnsiState& state) { return LocalAnsi(state, screen); });
  return screen.events;
}

// The same, as the output device feeds a run: the open sequences at once,
// then each byte of text, which the interpreter does not see.
Events FeedLocalAnsiInRuns(const std::vector<std::string_view>& parts) {
  RecordingScreen screen;
  LocalAnsiState state;
  for (const std::string_view part : parts) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
    std::size_t index = 0;
    while (index < bytes.size()) {
      // feedSequences returns how many bytes it took. For "a\x1b[1mb" it takes none at "a", which
      // the line below steps over, then the four bytes of the sequence, and "b" is stepped over in
      // turn. That step also keeps the loop moving when nothing was taken. A sequence still open
      // at the end of a part stays in state for the next part.
      index += LocalAnsi(state, screen).feedSequences(bytes.subspan(index));
      if (index < bytes.size()) ++index;
    }
  }
  return screen.events;
}

// Builds an opened sequence with the given number of zero parameters before rest. With 99 zeros
// and "33;31m", 33 is the 100th parameter and still counts, while 31 is the 101st and is dropped,
// so the colour is 06 and not 04.
std::string ManyParameters(int zeros, std::string_view rest) {
  std::string text = "\x1b[";
  for (int parameter = 0; parameter < zeros; ++parameter) text += "0;";
  return text.append(rest);
}

// Expected events are worked out from column 4, row 3 and attribute 1F. Up 3 or left 4 would reach
// 0, and the interpreter drops such a move itself, so no event appears. Colours are applied once,
// at the final: 0;1;33;44 goes through 07, 0F and 0E and is reported just as 1E. For 5;25 the
// background 1 stays and the foreground C comes from the caller's 1C.
const StageCase kStageCases[] = {
    {"a byte with no sequence open is not the interpreter's", "x[1m", {}},
    {"up", "\x1b[2A", {"move 4,1"}},
    {"up as far as the top row is not asked for", "\x1b[3A", {}},
    {"down, one by default", "\x1b[B", {"move 4,4"}},
    {"right", "\x1b[10C", {"move 14,3"}},
    {"left as far as column 1 is not asked for", "\x1b[4D", {}},
    {"position, row first", "\x1b[7;20H", {"move 20,7"}},
    {"position 0 reads as 1", "\x1b[0;0f", {"move 1,1"}},
    {"an empty parameter reads as 0", "\x1b[;5H", {"move 5,1"}},
    {"without a bracket the final still acts", "\x1bH", {"move 1,1"}},
    {"a bracket clears the parameters", "\x1b[5[A", {"move 4,2"}},
    {"an escape inside a sequence starts a new one", "\x1b[5\x1b[A", {"move 4,2"}},
    {"save and restore", "\x1b[s\x1b[10;10H\x1b[u", {"move 10,10", "move 4,3"}},
    {"erase 2 clears the window", "\x1b[2J", {"clear window"}},
    {"other erases do nothing", "\x1b[1J\x1b[J", {}},
    {"clear to end of line", "\x1b[K", {"clear to end of line"}},
    {"insert lines", "\x1b[3L", {"insert 3"}},
    {"delete no more lines than the window holds", "\x1b[99M", {"delete 25"}},
    {"colours in order", "\x1b[0;1;33;44m", {"colour 1e"}},
    {"no parameter is a reset", "\x1b[m", {"colour 07"}},
    {"an empty last parameter is a reset", "\x1b[1;m", {"colour 07"}},
    {"blink off takes the caller's foreground when the sequence began",
     "\x1b[5;25m",
     {"colour 1c"}},
    {"a parameter above 255 ends the sequence unheard", "\x1b[300m", {}},
    {"parameters past the 100th are ignored", ManyParameters(99, "33;31m"), {"colour 06"}},
    {"a sequence never reads the parameters of a longer one before it",
     ManyParameters(9, "3H") + ManyParameters(9, "1m"),
     {"move 1,1", "colour 0f"}},
    {"reports and modes do nothing", "\x1b[6n\x1b[?7h", {}},
};

TEST(LocalAnsiTest, EachSequenceReportsWhatItAsksOfTheScreenWholeOrSplit) {
  for (const StageCase& test : kStageCases) ExpectEvents(test, FeedLocalAnsi);
}

TEST(LocalAnsiTest, ARunFedAtOnceReportsWhatItsBytesFedOneByOneDo) {
  for (const StageCase& test : kStageCases) ExpectEvents(test, FeedLocalAnsiInRuns);
  // Text between the sequences makes the run feeder switch back and forth. The parameter 300 ends
  // its sequence at the third digit, so the "m" after it is text and has to be stepped over like
  // the letters.
  const std::string mixed = "ab\x1b[1;31mcd\x1b[300mef\x1b[2Agh\x1b[5\x1b[Bij";
  EXPECT_EQ(FeedLocalAnsiInRuns({mixed}), FeedLocalAnsi({mixed}));
}

// Column and row are where the cursor must stand after the text, counted from 1.
struct MoveCase {
  const char* name;
  std::string text;
  int column;
  int row;
};

// The cursor starts at column 4, row 3. Down 30 would give row 33 on a screen of 25, so the move
// is dropped and not cut to the last row. A missing column in a position reads as 1, which is why
// "9H" ends at column 1.
const MoveCase kMoves[] = {
    {"up", "\x1b[2A", 4, 1},
    {"up by default one", "\x1b[A", 4, 2},
    {"up as far as the top row is not taken", "\x1b[3A", 4, 3},
    {"down", "\x1b[2B", 4, 5},
    {"down past the screen is ignored", "\x1b[30B", 4, 3},
    {"right", "\x1b[10C", 14, 3},
    {"left", "\x1b[2D", 2, 3},
    {"left as far as column 1 is not taken", "\x1b[4D", 4, 3},
    {"position", "\x1b[7;20H", 20, 7},
    {"position with f", "\x1b[7;20f", 20, 7},
    {"position 0 reads as 1", "\x1b[0;0H", 1, 1},
    {"home", "\x1b[H", 1, 1},
    {"row only", "\x1b[9H", 1, 9},
    {"save and restore", "\x1b[s\x1b[10;10H\x1b[u", 4, 3},
    {"without a bracket the final still acts", "\x1bH", 1, 1},
    {"unknown finals are swallowed", "\x1b[6n\x1b[0R\x1b[1P", 4, 3},
};

// Runs the sequences through the whole door and looks at the real local cursor, where the table of
// events above used a recording screen.
TEST(LocalAnsiTest, CursorFinalsMoveTheLocalCursorWholeOrSplit) {
  for (const MoveCase& test : kMoves) {
    SCOPED_TRACE(test.name);
    const PipelineOutcome outcome =
        RunPipeline(kAnsiCaller, test.text, std::string_view::npos, FiveRows);
    EXPECT_EQ(outcome.column, test.column);
    EXPECT_EQ(outcome.row, test.row);
    EXPECT_EQ(outcome.received, test.text) << "the caller's terminal gets the sequence as it is";
    ExpectSameWhenSplit(kAnsiCaller, test.text, FiveRows);
  }
}

// The parameters are given without the opening escape and bracket and without the final "m"; the
// test adds them.
struct ColourCase {
  const char* name;
  std::uint8_t before;
  std::string parameters;
  std::uint8_t after;
};

// The low four bits are the foreground, with 8 for bright; the high four are the background, with
// 8 for blink. So 31 turns 8F into 8C and keeps both flags, and 44 turns 0F into 1F. Underline (4)
// sets the whole byte to 01, and underline off (24) makes the foreground 7 without bright, 1E
// becoming 17.
const ColourCase kColours[] = {
    {"reset", 0x9f, "0", 0x07},
    {"no parameter is a reset", 0x9f, "", 0x07},
    {"bright", 0x07, "1", 0x0f},
    {"dim", 0x0f, "2", 0x07},
    {"normal intensity", 0x1f, "22", 0x17},
    {"underline shows blue", 0x8f, "4", 0x01},
    {"blink", 0x07, "5", 0x87},
    {"reverse", 0x1e, "7", 0x70},
    {"concealed", 0x1e, "8", 0x00},
    {"underline off", 0x1e, "24", 0x17},
    {"blink off keeps the foreground it began with", 0x8c, "25", 0x0c},
    {"reverse off", 0x70, "27", 0x07},
    {"foreground keeps bright and blink", 0x8f, "31", 0x8c},
    {"background", 0x0f, "44", 0x1f},
    {"in order", 0x07, "0;1;33;44", 0x1e},
    {"unknown parameters do nothing", 0x07, "38;100", 0x07},
    {"the largest parameter", 0x07, "255", 0x07},
};

TEST(LocalAnsiTest, ColourParametersChangeTheAttributeAndTheCallersIsKnown) {
  for (const ColourCase& test : kColours) {
    SCOPED_TRACE(test.name);
    const auto before = [&test](DoorFixture& fixture) {
      // Both attributes are set because blink off takes its foreground from the caller's, not from
      // the local one. With the local attribute alone, that row would depend on whatever the
      // caller's happened to be.
      fixture.screen.setAttribute(test.before);
      fixture.door->output.remoteAttribute = test.before;
    };
    const std::string text = "\x1b[" + test.parameters + "mx";
    const PipelineOutcome outcome = RunPipeline(kAnsiCaller, text, std::string_view::npos, before);
    EXPECT_EQ(outcome.attribute, test.after);
    // The door has to follow colours passing through in the text, or it would later misjudge what
    // the caller's terminal shows.
    EXPECT_EQ(outcome.remoteAttribute, test.after);
    ExpectSameWhenSplit(kAnsiCaller, text, before);
  }
}

TEST(LocalAnsiTest, AColourSetInTheTextIsNotSentAgain) {
  DoorFixture fixture;
  fixture.startAs(true, false, 38400);
  Write(*fixture.door, "\x1b[1;33mx");
  EXPECT_EQ(fixture.screen.attribute(), 14);
  // Foreground 14 is what 1;33 has already set, bright 8 plus 6, so the line must carry nothing
  // beyond the text itself.
  SetForeground(*fixture.door, 14);
  EXPECT_EQ(fixture.line.received(), "\x1b[1;33mx");
}

// 30 is still in range, but the next 0 makes 300 and closes the sequence there. The "m" is then
// ordinary text, which is why the row shows "mx" in the unchanged colour 07.
TEST(LocalAnsiTest, AParameterAbove255EndsTheSequenceAtItsThirdDigit) {
  const PipelineOutcome outcome = RunPipeline(kAnsiCaller, "\x1b[300mx");
  EXPECT_EQ(outcome.picture, ExpectedScreen().row(1, "mx", "07*80").picture());
  EXPECT_EQ(outcome.attribute, 7);
  ExpectSameWhenSplit(kAnsiCaller, "\x1b[300mx");
}

TEST(LocalAnsiTest, OnlyEraseTwoClearsTheScreen) {
  const PipelineOutcome cleared =
      RunPipeline(kAnsiCaller, "\x1b[44m\x1b[2J", std::string_view::npos, FiveRows);
  // 44 makes the attribute 17, and the cleared screen is filled with it rather than with 07. The
  // cursor goes home to 1,1.
  EXPECT_EQ(cleared.picture, ExpectedScreen(0x17).picture());
  EXPECT_EQ(cleared.column, 1);
  EXPECT_EQ(cleared.row, 1);
  const PipelineOutcome kept =
      RunPipeline(kAnsiCaller, "\x1b[1J\x1b[J", std::string_view::npos, FiveRows);
  // The comparison is with a run that writes nothing, so erase 1 and a bare J must leave the five
  // rows untouched.
  EXPECT_EQ(kept.picture, RunPipeline(kAnsiCaller, "", std::string_view::npos, FiveRows).picture);
  ExpectSameWhenSplit(kAnsiCaller, "\x1b[44m\x1b[2J", FiveRows);
}

TEST(LocalAnsiTest, LineFinalsClearInsertAndDelete) {
  struct LineCase {
    const char* name;
    std::string text;
    std::string picture;
  };
  // Builds the expected picture from the top row down. The attribute string means colour 07 over
  // all 80 columns, and an empty string stands for a blank row.
  const auto rows = [](std::initializer_list<const char*> texts) {
    ExpectedScreen expected;
    int number = 1;
    for (const char* text : texts) expected.row(number++, text, "07*80");
    return expected.picture();
  };
  // The cursor is at column 4 of row 3, so clearing to the end of the line takes the "3" and
  // leaves "row". Inserting two lines moves row3 down to row 5; deleting one brings row4 up to row
  // 3. A count of 99 pushes row3 and the rows below it off the screen.
  const LineCase cases[] = {
      {"clear to end of line", "\x1b[K", rows({"row1", "row2", "row", "row4", "row5"})},
      {"insert two lines", "\x1b[2L", rows({"row1", "row2", "", "", "row3", "row4", "row5"})},
      {"delete a line", "\x1b[M", rows({"row1", "row2", "row4", "row5"})},
      {"insert more lines than the screen holds", "\x1b[99L", rows({"row1", "row2"})},
  };
  for (const LineCase& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(RunPipeline(kAnsiCaller, test.text, std::string_view::npos, FiveRows).picture,
              test.picture);
    ExpectSameWhenSplit(kAnsiCaller, test.text, FiveRows);
  }
}

TEST(LocalAnsiTest, ManyParametersNeverReachBeyondTheRecord) {
  std::string text = "\x1b[";
  // 300 parameters of 1 put the 44 in place 301. Had it been heard, the background would be blue
  // and the attribute 1F instead of 0F.
  for (int parameter = 0; parameter < 300; ++parameter) text += "1;";
  text += "44mx";
  const PipelineOutcome outcome = RunPipeline(kAnsiCaller, text);
  EXPECT_EQ(outcome.attribute, 0x0f) << "parameters past the 100th are ignored";
  EXPECT_EQ(outcome.picture, ExpectedScreen().row(1, "x", "0F*1 07*79").picture());
}

TEST(LocalAnsiTest, AnEscapeInsideASequenceStartsANewOne) {
  // The 5 belongs to the abandoned sequence. If it survived, blink would be set and the attribute
  // would not be 0F.
  const PipelineOutcome outcome = RunPipeline(kAnsiCaller, "\x1b[5\x1b[1mx");
  EXPECT_EQ(outcome.attribute, 0x0f);
  EXPECT_EQ(outcome.picture, ExpectedScreen().row(1, "x", "0F*1 07*79").picture());
}

// Streams heavy in the grammar: sequences of a few parameters, some empty,
// some above 255, now and then more than 100 of them or an ESC or "[" in
// the middle; the finals that act and some that do nothing; a little text,
// a lone ESC or "[", and now and then any byte at all.
std::string RandomAnsiStream(std::mt19937& random, std::size_t size) {
  // Gives 0 to limit - 1. The limit must not be 0, since the unsigned subtraction would wrap to
  // the largest value.
  const auto below = [&random](unsigned limit) {
    return std::uniform_int_distribution<unsigned>(0, limit - 1)(random);
  };
  // Five times in six the number is below 60. Otherwise it has one to six random digits, so it may
  // pass 255 or begin with zeros.
  const auto number = [&below] {
    if (below(6) > 0) return std::to_string(below(60));
    std::string digits(1 + below(6), '0');
    for (char& digit : digits) digit = static_cast<char>('0' + below(10));
    return digits;
  };
  constexpr std::string_view kFinals = "ABCDHfJKLMmsunh?R@";
  std::string stream;
  // The last piece is added whole, so the stream may end up longer than size. Callers use its real
  // length.
  while (stream.size() < size) {
    // Of ten kinds, seven give a sequence, and one each gives plain text, a lone ESC or "[", and
    // an arbitrary byte.
    const unsigned kind = below(10);
    if (kind < 7) {
      stream += below(10) > 0 ? "\x1b[" : "\x1b";
      // One sequence in twenty gets 95 to 114 parameters, on both sides of the limit of 100; the
      // others get none to four.
      const unsigned parameters = below(20) == 0 ? 95 + below(20) : below(5);
      for (unsigned parameter = 0; parameter < parameters; ++parameter) {
        if (parameter > 0) stream += ';';
        if (below(6) > 0) stream += number();
        // An escape or bracket dropped between parameters restarts the sequence or clears its
        // parameters in the middle.
        if (below(30) == 0) stream += below(2) == 0 ? "\x1b" : "[";
      }
      stream += kFinals[below(static_cast<unsigned>(kFinals.size()))];
    } else if (kind == 7) {
      stream += below(2) == 0 ? "text" : "\r\n";
    } else if (kind == 8) {
      stream += below(2) == 0 ? "\x1b" : "[";
    } else {
      stream += static_cast<char>(below(256));
    }
  }
  return stream;
}

// What a stream left: the events and the interpreter's record.
struct FedOutcome {
  Events events;
  // Comparing the record as well as the events catches a difference that has not reached the
  // screen yet, such as a sequence left open at the end.
  LocalAnsiState state;
};

FedOutcome FeedByteByByte(std::string_view stream) {
  RecordingScreen screen;
  LocalAnsiState state;
  // A new interpreter is made for each byte, so anything it must remember has to be in state.
  for (const char ch : stream) LocalAnsi(state, screen).feed(static_cast<std::uint8_t>(ch));
  return {screen.events, state};
}

// Each part as the output device hands a run over: the sequences at once,
// then each byte of text, which the interpreter does not see.
FedOutcome FeedInRuns(std::string_view stream, const std::vector<std::size_t>& cuts) {
  RecordingScreen screen;
  LocalAnsiState state;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
  std::size_t start = 0;
  // Runs once more than there are cuts; the extra round takes the rest of the stream, and with no
  // cuts that is the whole of it. The cuts must be ascending and lie within the stream, or end -
  // start would wrap.
  for (std::size_t cut = 0; cut <= cuts.size(); ++cut) {
    const std::size_t end = cut < cuts.size() ? cuts[cut] : bytes.size();
    const std::span part = bytes.subspan(start, end - start);
    std::size_t index = 0;
    while (index < part.size()) {
      index += LocalAnsi(state, screen).feedSequences(part.subspan(index));
      if (index < part.size()) ++index;
    }
    start = end;
  }
  return {screen.events, state};
}

TEST(LocalAnsiTest, RandomStreamsActAsFedByteByByte) {
  std::mt19937 random(2027);
  std::size_t events = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string stream = RandomAnsiStream(random, 2000);
    const FedOutcome bytes = FeedByteByByte(stream);
    events += bytes.events.size();
    std::vector<std::size_t> cuts;
    // Each step adds 1 to 40, and the loop stops once the end is reached, so the cuts rise
    // strictly and no part before the last is empty.
    for (std::size_t at = 0; (at += 1 + random() % 40) < stream.size();) cuts.push_back(at);
    // The stream is fed first as one run and then cut in pieces; both must match the byte-by-byte
    // result.
    for (const FedOutcome& runs : {FeedInRuns(stream, {}), FeedInRuns(stream, cuts)}) {
      EXPECT_EQ(runs.events, bytes.events);
      EXPECT_TRUE(runs.state == bytes.state);
    }
  }
  // Two feeders that both report nothing would also agree, so this demands more than ten events a
  // round on average.
  EXPECT_GT(events, 2000u) << "the streams reach the finals that act";
}

// The same through the whole door: display text with escape sequences (and
// none of the door's own codes) leaves the same screens written at once, a
// byte at a time or in pieces of any length.
TEST(LocalAnsiTest, RandomDisplayTextShowsTheSameHoweverWritten) {
  std::mt19937 random(437);
  const auto outcome = [](std::string_view text, std::size_t piece) {
    DoorFixture fixture;
    fixture.startAs(true, false, 38400);
    // Whatever startAs put on the line is dropped, so that the comparison covers the text alone.
    fixture.line.sent.clear();
    fixture.line.pending.clear();
    // The piece length must be at least 1, or the loop would not advance. substr shortens the last
    // piece by itself.
    for (std::size_t at = 0; at < text.size(); at += piece)
      Write(*fixture.door, text.substr(at, piece));
    return testing::Outcome(fixture);
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text = RandomAnsiStream(random, 2000);
    for (char& ch : text) {
      const auto byte = static_cast<std::uint8_t>(ch);
      // Control bytes other than CR, LF and ESC, and the backquote, are the door's own codes. Each
      // is replaced by one dot, so the text keeps its length.
      const bool doorCode =
          (byte < ' ' && byte != '\r' && byte != '\n' && byte != LocalAnsi::kEscape) || ch == '`';
      if (doorCode) ch = '.';
    }
    const PipelineOutcome whole = outcome(text, text.size());
    // Tries single bytes, which cut each sequence at every possible place, and one random length
    // from 1 to 300.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{1} + random() % 300}) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      const PipelineOutcome parts = outcome(text, piece);
      EXPECT_EQ(parts.picture, whole.picture);
      EXPECT_EQ(parts.received, whole.received);
      EXPECT_EQ(parts.column, whole.column);
      EXPECT_EQ(parts.row, whole.row);
      EXPECT_EQ(parts.attribute, whole.attribute);
    }
  }
}

}  // namespace
}  // namespace vorn
