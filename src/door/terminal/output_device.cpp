// The door's text device. A chunk runs byte by byte through the AVATAR
// interpreter, the markup expander, the caller's line and the local screen.
// Each stage reports what a byte made it find; the device carries that out
// (pipeline_actions.h) once the stage has returned.
// Most bytes are plain text and pass every stage unchanged; they take a
// short path, and the caller's text of a run of them is sent in one piece,
// before anything else reaches the line, so the caller sees the bytes in the
// order the long path would send them.
//
// Where this departs from what a reader might assume:
// - A transfer of a full buffer in the middle of a write statement polls
//   input too, as every flush of the device does.
// - DetachDoorDevice first processes what is still buffered: nothing written
//   is lost.
// - A line that has taken as much as it holds makes the device wait, with
//   the guard running, as the FOSSIL driver's send with wait did.
// - ReadInputLine writes a typed backquote twice only while markup is on, so
//   it shows once either way.
#include "door/terminal/output_device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "door/terminal/avatar.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/local_ansi.h"
#include "door/terminal/markup.h"
#include "door/terminal/pipeline_actions.h"
#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::size_t kLineCapacity = 126;
constexpr std::size_t kAbortKeysCapacity = 255;

// The bytes that mean something to the AVATAR interpreter or the markup
// expander when no code is open, from the stages' own trigger tables, and
// the code start while markup is on.
using ByteTable = std::array<bool, 256>;
constexpr ByteTable ActingBytes(bool markup) {
  ByteTable acting{};
  for (const std::uint8_t byte : AvatarInterpreter::kTriggers) acting[byte] = true;
  for (const std::uint8_t byte : MarkupExpander::kTriggers) acting[byte] = true;
  acting[MarkupExpander::kCodeStart] = markup;
  return acting;
}
constexpr ByteTable kActingWithMarkup = ActingBytes(true);
constexpr ByteTable kActingWithoutMarkup = ActingBytes(false);

// Every byte that acts is a control byte up to ^Z other than a line end, or
// the code start: a block of text with none of those cannot hold one.
constexpr std::uint8_t kHighestActingControl = 26;
constexpr bool ActingBytesAreControlsOrTheCodeStart() {
  for (int byte = 0; byte < 256; ++byte) {
    if (!kActingWithMarkup[static_cast<std::size_t>(byte)] || byte == MarkupExpander::kCodeStart)
      continue;
    if (byte > kHighestActingControl || byte == '\n' || byte == kCarriageReturn) return false;
  }
  return true;
}
static_assert(ActingBytesAreControlsOrTheCodeStart());

constexpr std::size_t kJudgedBlock = 16;

// Whether one of sixteen bytes may act: judged all at once, where the block
// instructions are there, from what every acting byte is (above).
bool BlockMayAct(const std::uint8_t* bytes, bool markup) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i controls = _mm_cmpeq_epi8(
      _mm_min_epu8(block, _mm_set1_epi8(static_cast<char>(kHighestActingControl))), block);
  const __m128i lineEnds =
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn))));
  __m128i may = _mm_andnot_si128(lineEnds, controls);
  if (markup) {
    may = _mm_or_si128(
        may, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(MarkupExpander::kCodeStart))));
  }
  return _mm_movemask_epi8(may) != 0;
#else
  static_cast<void>(bytes);
  static_cast<void>(markup);
  return true;
#endif
}

// Where the run of plain bytes from start ends: a block that cannot hold an
// acting byte is passed whole, one that may is judged byte by byte.
// Measured by BM_OutputPipelineAnsiCaller; OutputDeviceTest.ACodeActsWhereverItLiesInAChunk
// holds it to writing byte by byte.
std::size_t PlainRunEnd(std::span<const std::uint8_t> chunk, std::size_t start, std::size_t size,
                        bool markup) {
  const ByteTable& acting = markup ? kActingWithMarkup : kActingWithoutMarkup;
  std::size_t end = start;
  while (end + kJudgedBlock <= size) {
    if (BlockMayAct(&chunk[end], markup)) {
      const std::size_t blockEnd = end + kJudgedBlock;
      while (end < blockEnd && !acting[chunk[end]]) ++end;
      if (end < blockEnd) return end;
    } else {
      end += kJudgedBlock;
    }
  }
  while (end < size && !acting[chunk[end]]) ++end;
  return end;
}

bool NoCodeOpen(const OutputState& output) { return output.avatar.idle() && output.markup.idle(); }

// Console control bytes that insert mode leaves alone.
bool MovesOnly(std::uint8_t ch) {
  return ch == 7 || ch == kBackspace || ch == 9 || ch == 10 || ch == kCarriageReturn ||
         ch == LocalAnsi::kEscape;
}

// A key taken while a display watches its abort keys: one of them stops the
// output and goes back to its queue for the display's caller to read.
void WatchAbortKeys(Door& door) {
  if (!PollInput(door)) return;
  const std::uint8_t key = GetKey(door);
  if (key == 0) {
    GetKey(door);  // an extended key stops nothing
    return;
  }
  std::string& keys = door.output.abortKeys;
  if (keys.find(static_cast<char>(key)) == std::string::npos) return;
  keys.insert(keys.begin(), '\0');
  if (keys.size() > kAbortKeysCapacity) keys.resize(kAbortKeysCapacity);
  PutBackKey(door, key);
}

// The poll of a wait for the line to take more output: while a display
// watches its abort keys, one of them ends the wait, since what is queued is
// discarded then.
bool AbortKeyWhileWaiting(Door& door) {
  const std::string& keys = door.output.abortKeys;
  if (keys.empty()) {
    PollInput(door);
    return false;
  }
  if (keys.front() != '\0') WatchAbortKeys(door);
  return keys.front() == '\0';
}

// The local screen as the local ANSI interpreter sees it. While output is
// for the local screen only, a colour set in the text does not change the
// caller's attribute: the sequence never reached the caller.
class DoorLocalScreen final : public LocalScreen {
 public:
  DoorLocalScreen(TextScreen& screen, OutputState& output) : screen_(screen), output_(output) {}

  int cursorColumn() const override { return screen_.cursorColumn(); }
  int cursorRow() const override { return screen_.cursorRow(); }
  int windowHeight() const override { return screen_.window().bottom - screen_.window().top + 1; }
  std::uint8_t attribute() const override { return screen_.attribute(); }
  std::uint8_t callerAttribute() const override { return output_.remoteAttribute; }
  void moveCursor(int column, int row) override { screen_.moveCursor(column, row); }
  void clearWindow() override { screen_.clearWindow(); }
  void clearToEndOfLine() override { screen_.clearToEndOfLine(); }
  void insertLines(int count) override {
    for (int line = 0; line < count; ++line) screen_.insertLine();
  }
  void deleteLines(int count) override {
    for (int line = 0; line < count; ++line) screen_.deleteLine();
  }
  void setColour(std::uint8_t attribute) override {
    screen_.setAttribute(attribute);
    if (!output_.localOnlyOutput) output_.remoteAttribute = attribute;
  }

 private:
  TextScreen& screen_;
  OutputState& output_;
};

// Bytes on the local screen while AVATAR insert mode is on: escape
// sequences through the ANSI interpreter, and each byte of text moves the
// rest of its row one cell right before it lands.
void InsertOnLocalScreen(Door& door, std::span<const std::uint8_t> bytes) {
  TextScreen& screen = door.platform.screen;
  DoorLocalScreen local(screen, door.output);
  LocalAnsi ansi(door.output.localAnsi, local);
  std::size_t index = ansi.feedSequences(bytes);
  while (index < bytes.size()) {
    const std::uint8_t ch = bytes[index++];
    if (!MovesOnly(ch)) {
      // The last cell of the row is lost.
      const int row = screen.absoluteRow();
      for (int column = TextScreen::kColumns; column > screen.absoluteColumn(); --column) {
        screen.setCell(column, row, screen.cell(column - 1, row));
      }
    }
    screen.put(ch);
    index += ansi.feedSequences(bytes.subspan(index));
  }
}

// Bytes on the local screen: escape sequences through the ANSI interpreter,
// the text between them onto the console.
void ShowOnLocalScreen(Door& door, std::span<const std::uint8_t> bytes) {
  OutputState& output = door.output;
  if (output.insertMode) {
    InsertOnLocalScreen(door, bytes);
    return;
  }
  TextScreen& screen = door.platform.screen;
  DoorLocalScreen local(screen, output);
  LocalAnsi(output.localAnsi, local).feedRun(bytes, screen);
}

// Bytes the AVATAR interpreter and the markup expander are done with: onto
// the local screen, and to the caller as they are, in one piece.
void ShowLocallyAndSend(Door& door, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  ShowOnLocalScreen(door, bytes);
  SendString(door, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
// What the markup expander gave: for most bytes of a code, nothing.
void ShowLocallyAndSend(Door& door, std::string_view expanded) {
  if (expanded.empty()) return;
  ShowLocallyAndSend(
      door, std::span(reinterpret_cast<const std::uint8_t*>(expanded.data()), expanded.size()));
}

// A chunk through the AVATAR interpreter and the markup expander, byte by
// byte, runs of plain text at once.
void FeedChunkToStages(Door& door, std::span<const std::uint8_t> chunk);
// A chunk taken out of the buffer, or never put in it: the stages, then a
// wait while the line holds as much as it takes, then the sysop's terminal.
void OutputChunk(Door& door, std::span<const std::uint8_t> chunk);

}  // namespace

void InstallDoorDevice(Door& door) {
  door.device.position = 0;
  door.device.installed = true;
}

void DetachDoorDevice(Door& door) {
  if (!door.device.installed) return;
  if (door.device.position > 0) ProcessOutputBuffer(door);
  door.device.installed = false;
}

void BufferWritePiece(Door& door, std::string_view bytes) {
  DeviceState& device = door.device;
  if (!device.installed) {
    for (const char byte : bytes) door.platform.screen.put(static_cast<std::uint8_t>(byte));
    return;
  }
  while (!bytes.empty()) {
    if (device.position == 0 && bytes.size() >= DeviceState::kBufferSize) {
      // A whole buffer's worth while nothing is buffered is processed where
      // it lies, as the buffer would have taken it in and handed it out.
      OutputChunk(door, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  DeviceState::kBufferSize));
      bytes.remove_prefix(DeviceState::kBufferSize);
      PollInput(door);
      continue;
    }
    const std::size_t room = DeviceState::kBufferSize - device.position;
    const std::size_t taken = std::min(room, bytes.size());
    std::memcpy(device.buffer.data() + device.position, bytes.data(), taken);
    device.position += taken;
    bytes.remove_prefix(taken);
    if (device.position == DeviceState::kBufferSize) {
      ProcessOutputBuffer(door);
      PollInput(door);
    }
  }
}

void DeviceFlush(Door& door) {
  if (!door.device.installed) {
    ShowSysopScreen(door);
    return;
  }
  ProcessOutputBuffer(door);
  PollInput(door);
}

void ProcessOutputBuffer(Door& door) {
  // The chunk is taken out first: what the stages' actions write (a pattern
  // repeat, repeated characters, a plain caller's cursor walk) goes through
  // the device again, complete, before this chunk goes on.
  DeviceState& device = door.device;
  std::array<std::uint8_t, DeviceState::kBufferSize> chunk;  // only `size` bytes are used
  const std::size_t size = device.position;
  std::copy_n(device.buffer.begin(), size, chunk.begin());
  device.position = 0;
  OutputChunk(door, std::span(chunk).first(size));
}

namespace {

void OutputChunk(Door& door, std::span<const std::uint8_t> chunk) {
  if (!chunk.empty()) FeedChunkToStages(door, chunk);

  // The line writes its queue as it grows; the device waits only when the
  // line holds as much as it takes.
  if (door.session.fossilPort != kNoPort && !door.platform.line.roomForMore())
    WaitForOutputRoom(door, [&] { return AbortKeyWhileWaiting(door); });
  ShowSysopScreen(door);
}

void FeedChunkToStages(Door& door, std::span<const std::uint8_t> chunk) {
  const std::size_t size = chunk.size();
  const std::string_view text(reinterpret_cast<const char*>(chunk.data()), size);
  if (StartsCentred(text)) {
    const auto macroText = [&door](MacroIntroducer introducer, std::uint8_t code) {
      return DoorMacroText(door, introducer, code);
    };
    MoveCursor(door, CentringColumn(text, macroText), CursorRow(door));
  }

  OutputState& output = door.output;
  std::size_t index = 0;
  // Most chunks are plain text from end to end: they need none of the
  // stages' working strings.
  if (output.abortKeys.empty() && NoCodeOpen(output)) {
    index = PlainRunEnd(chunk, 0, size, output.markupEnabled);
    ShowLocallyAndSend(door, chunk.first(index));
    if (index == size) return;
  }
  std::string afterAvatar;
  AvatarActions avatarActions(afterAvatar);
  std::string expanded;
  MarkupActions markupActions(expanded);
  while (index < size) {
    if (!output.abortKeys.empty()) {
      if (output.abortKeys.front() == '\0') break;  // stopped: the rest is dropped
      WatchAbortKeys(door);
    } else if (NoCodeOpen(output)) {
      const std::size_t start = index;
      index = PlainRunEnd(chunk, index, size, output.markupEnabled);
      ShowLocallyAndSend(door, chunk.subspan(start, index - start));
      if (index == size) break;
      // A whole backquote code acts at its colon; the bytes before it would
      // only be kept by the expander.
      const std::size_t codeLength =
          output.markupEnabled ? MarkupExpander::WholeCodeLength(text.substr(index)) : 0;
      if (codeLength > 0) {
        expanded.clear();
        MarkupExpander(output.markup, true, markupActions)
            .feedWholeCode(text.substr(index, codeLength));
        markupActions.carryOut(door);
        ShowLocallyAndSend(door, expanded);
        index += codeLength;
        continue;
      }
    }
    const std::uint8_t byte = chunk[index++];
    afterAvatar.clear();
    AvatarInterpreter(output.avatar, avatarActions).feed(byte);
    avatarActions.carryOut(door);
    expanded.clear();
    for (const char ch : afterAvatar) {
      MarkupExpander(output.markup, output.markupEnabled, markupActions)
          .feed(static_cast<std::uint8_t>(ch));
      markupActions.carryOut(door);
    }
    ShowLocallyAndSend(door, expanded);
  }
}

}  // namespace

std::string ReadInputLine(Door& door) {
  std::string line;
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == kCarriageReturn) {
      WriteLine(door);
      return line;
    }
    if (key == 0) {
      GetKey(door);  // the scan code of an extended key
      continue;
    }
    if (key == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        Write(door, "\x08 \x08");
      }
      continue;
    }
    if (key < ' ' || line.size() >= kLineCapacity) continue;
    if (key == '`' && door.output.markupEnabled) {
      Write(door, "``");
    } else {
      Write(door, static_cast<char>(key));
    }
    line.push_back(static_cast<char>(key));
  }
}

}  // namespace vorn
