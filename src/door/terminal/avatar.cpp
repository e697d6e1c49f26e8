// The AVATAR interpreter.
//
// Where this departs from what a reader might assume:
// - A pattern repeat (^V^Y) holds up to 255 pattern bytes, so its sequence may
//   grow to 259 bytes, beyond the 255 a pending sequence usually holds; a long
//   pattern is never cut and so never leaves the interpreter waiting for ever.
// - A pattern repeat met while another one is being written is dropped: a
//   pattern that rebuilds its own repeat would otherwise grow without end.
// - A scroll area whose top is below its bottom, or whose left edge is right
//   of its right edge (after the area rules), scrolls nothing locally.
// - While output is for the local screen only, the caller's attribute is not
//   taken to have changed: nothing reached the caller.
#include "door/terminal/avatar.h"

#include <algorithm>
#include <array>

#include "door/door.h"
#include "door/terminal/line_ops.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

constexpr std::uint8_t kClearScreen = 12;  // ^L
constexpr std::uint8_t kCommand = 22;      // ^V
constexpr std::uint8_t kRepeat = 25;       // ^Y
constexpr std::uint8_t kNoBlink = 0x7F;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kClearScreenAttribute = 3;
constexpr std::size_t kLongestSequence = 259;  // ^V ^Y n, 255 pattern bytes, count

namespace command {
constexpr std::uint8_t kAttribute = 1, kBlink = 2, kUp = 3, kDown = 4, kLeft = 5, kRight = 6,
                       kClearToEnd = 7, kGoTo = 8, kInsertMode = 9, kScrollUp = 10,
                       kScrollDown = 11, kClearArea = 12, kFillArea = 13, kDeleteChar = 14,
                       kRepeatPattern = 25;
}

std::uint8_t At(std::string_view sequence, std::size_t index) {
  return static_cast<std::uint8_t>(sequence[index]);
}

void NoteRemoteAttribute(Door& door, std::uint8_t attribute) {
  if (!door.output.localOnlyOutput) door.output.remoteAttribute = attribute;
}

void SetBothAttributes(Door& door, std::uint8_t attribute) {
  door.platform.screen.setAttribute(attribute);
  NoteRemoteAttribute(door, attribute);
}

// Marks a pattern repeat as being written, on every way out.
class RepeatScope {
 public:
  explicit RepeatScope(Door& door) : door_(door) { door_.output.patternRepeating = true; }
  ~RepeatScope() { door_.output.patternRepeating = false; }
  RepeatScope(const RepeatScope&) = delete;
  RepeatScope& operator=(const RepeatScope&) = delete;

 private:
  Door& door_;
};

}  // namespace

int LastUsableRow(const Door& door) {
  return door.statusLine.mode == StatusLineState::kNoStatusLine ? TextScreen::kRows : 23;
}

int AvatarInterpreter::SequenceLength(std::string_view pending) {
  switch (At(pending, 0)) {
    case kClearScreen:
      return 1;
    case kRepeat:  // ^Y ch n
      return 3;
    default:
      break;
  }
  if (pending.size() < 2) return 0;
  switch (At(pending, 1)) {
    case command::kAttribute:
      return 3;
    case command::kBlink:
    case command::kUp:
    case command::kDown:
    case command::kLeft:
    case command::kRight:
    case command::kClearToEnd:
    case command::kInsertMode:
    case command::kDeleteChar:
      return 2;
    case command::kGoTo:
      return 4;
    case command::kScrollUp:
    case command::kScrollDown:
      return 7;
    case command::kClearArea:
      return 5;
    case command::kFillArea:
      return 6;
    case command::kRepeatPattern:
      return pending.size() < 3 ? 0 : At(pending, 2) + 4;
    default:
      return -1;
  }
}

void AvatarInterpreter::feed(std::uint8_t byte) {
  std::string& pending = door_.output.avatarPending;
  if (pending.empty() && byte != kClearScreen && byte != kCommand && byte != kRepeat) {
    text_.push_back(static_cast<char>(byte));
    return;
  }
  pending.push_back(static_cast<char>(byte));
  const int length = SequenceLength(pending);
  if (length < 0) {  // ^V and no command: both bytes are text
    text_ += pending;
    pending.clear();
    return;
  }
  if (length == 0 || pending.size() < static_cast<std::size_t>(length)) return;

  // Emptied before it acts: a pattern repeat writes through the whole
  // pipeline again.
  std::array<char, kLongestSequence> copy{};
  const std::size_t size = std::min(pending.size(), copy.size());
  std::copy_n(pending.begin(), size, copy.begin());
  pending.clear();
  carryOut(std::string_view(copy.data(), size));
}

void AvatarInterpreter::carryOut(std::string_view sequence) {
  Door& door = door_;
  TextScreen& screen = door.platform.screen;
  OutputState& output = door.output;
  if (At(sequence, 0) == kClearScreen) {
    SendString(door, "\x16\x01\x03");
    SetBothAttributes(door, kClearScreenAttribute);
    screen.clearWindow();
    output.insertMode = false;
    SendString(door, sequence);
    return;
  }
  if (At(sequence, 0) == kRepeat) {
    for (int copy = 0; copy < At(sequence, 2); ++copy) screen.put(At(sequence, 1));
    SendString(door, sequence);
    return;
  }

  const std::uint8_t code = At(sequence, 1);
  if (code == command::kRepeatPattern) return repeatPattern(sequence);
  output.insertMode = code == command::kInsertMode;
  const int column = screen.cursorColumn();
  const int row = screen.cursorRow();
  switch (code) {
    case command::kAttribute:
      SetBothAttributes(door, At(sequence, 2) & kNoBlink);
      break;
    case command::kBlink:
      SetBothAttributes(door, static_cast<std::uint8_t>(screen.attribute() | kBlinkBit));
      break;
    case command::kUp:
      screen.moveCursor(column, row - 1);
      break;
    case command::kDown:
      screen.moveCursor(column, row + 1);
      break;
    case command::kLeft:
      screen.moveCursor(column - 1, row);
      break;
    case command::kRight:
      screen.moveCursor(column + 1, row);
      break;
    case command::kClearToEnd:
      screen.clearToEndOfLine();
      break;
    case command::kGoTo:  // row, then column
      screen.moveCursor(At(sequence, 3), At(sequence, 2));
      break;
    case command::kInsertMode:
      break;
    case command::kScrollUp:
    case command::kScrollDown:
      scroll(sequence, code == command::kScrollUp);
      break;
    case command::kClearArea:  // attribute, height, width
      fill(At(sequence, 2) & kNoBlink, ' ', At(sequence, 3), At(sequence, 4));
      break;
    case command::kFillArea:  // attribute, character, height, width
      fill(At(sequence, 2), At(sequence, 3), At(sequence, 4), At(sequence, 5));
      break;
    case command::kDeleteChar:
      deleteCharacter();
      break;
    default:
      break;
  }
  SendString(door, sequence);
}

// ^V ^J / ^V ^K n, top, left, bottom, right: in a temporary window over the
// area; the window and the cursor come back afterwards.
void AvatarInterpreter::scroll(std::string_view sequence, bool up) {
  TextScreen& screen = door_.platform.screen;
  const int lastRow = LastUsableRow(door_);
  const auto row = [lastRow](std::uint8_t value) { return std::clamp<int>(value, 1, lastRow); };
  const auto column = [](std::uint8_t value) {
    return std::clamp<int>(value, 1, TextScreen::kColumns);
  };
  const Window area{column(At(sequence, 4)), row(At(sequence, 3)), column(At(sequence, 6)),
                    row(At(sequence, 5))};
  if (area.top > area.bottom || area.left > area.right) return;

  const int lines = At(sequence, 2);
  const Window saved = screen.window();
  const int savedColumn = screen.cursorColumn();
  const int savedRow = screen.cursorRow();
  screen.setWindow(area);
  const int height = area.bottom - area.top + 1;
  if (lines == 0) {
    screen.clearWindow();
  } else if (up) {
    for (int line = 0; line < std::min(lines, height); ++line) screen.scrollUp();
  } else {
    for (int line = 0; line < std::min(lines, height); ++line) screen.insertLine();
  }
  screen.setWindow(saved);
  screen.moveCursor(savedColumn, savedRow);
}

// Cells written directly from the cursor, which stays; an area reaching past
// the screen is cut to one less than the room left.
void AvatarInterpreter::fill(std::uint8_t attribute, std::uint8_t ch, int height, int width) {
  TextScreen& screen = door_.platform.screen;
  const int column = screen.absoluteColumn();
  const int row = screen.absoluteRow();
  const int lastRow = LastUsableRow(door_);
  if (column + width > TextScreen::kColumns + 1) width = TextScreen::kColumns - column;
  if (row + height > lastRow + 1) height = lastRow - row;
  for (int y = row; y < row + height; ++y) {
    for (int x = column; x < column + width; ++x) screen.setCell(x, y, Cell{ch, attribute});
  }
  SetBothAttributes(door_, attribute);
}

void AvatarInterpreter::deleteCharacter() {
  TextScreen& screen = door_.platform.screen;
  const int row = screen.absoluteRow();
  for (int x = screen.absoluteColumn(); x < TextScreen::kColumns; ++x)
    screen.setCell(x, row, screen.cell(x + 1, row));
  screen.setCell(TextScreen::kColumns, row, Cell{' ', door_.output.remoteAttribute});
}

// ^V ^Y n, n pattern bytes, count: every copy of the pattern runs through the
// whole pipeline to both screens; the sequence itself is not sent.
void AvatarInterpreter::repeatPattern(std::string_view sequence) {
  if (door_.output.patternRepeating) return;
  const std::size_t length = At(sequence, 2);
  const std::string_view pattern = sequence.substr(3, length);
  const int copies = At(sequence, 3 + length);
  const RepeatScope scope(door_);
  for (int copy = 0; copy < copies; ++copy) Write(door_, pattern);
}

void InterpretAvatar(Door& door, std::uint8_t byte, std::string& text) {
  AvatarInterpreter(door, text).feed(byte);
}

}  // namespace vorn
