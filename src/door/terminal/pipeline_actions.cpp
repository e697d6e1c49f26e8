// What the output device does with what its stages report.
//
// Where this departs from what a reader might assume:
// - A pattern repeat, with the repeats its copies hold, writes at most
//   PatternRepeatState::kByteLimit bytes: the copy that would go past it and
//   everything after it in the outermost repeat are dropped. A repeat nested
//   deeper than kDepthLimit is dropped. Without either, a pattern that
//   rebuilds its own repeat would grow without end.
// - An AVATAR scroll area whose top is below its bottom, or whose left edge
//   is right of its right edge (after the area rules), scrolls nothing
//   locally.
// - While output is for the local screen only, the caller's attribute is not
//   taken to have changed: nothing reached the caller.
#include "door/terminal/pipeline_actions.h"

#include <algorithm>

#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "door/terminal/text_macros.h"

namespace vorn {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kClearScreenAttribute = 3;
constexpr std::uint8_t kBell = 7;
constexpr std::uint16_t kPauseMilliseconds = 1000;

void NoteRemoteAttribute(Door& door, std::uint8_t attribute) {
  if (!door.output.localOnlyOutput) door.output.remoteAttribute = attribute;
}

void SetBothAttributes(Door& door, std::uint8_t attribute) {
  door.platform.screen.setAttribute(attribute);
  NoteRemoteAttribute(door, attribute);
}

// Counts a pattern repeat as being written, on every way out; the
// outermost starts the byte limit afresh.
class RepeatScope {
 public:
  explicit RepeatScope(PatternRepeatState& repeat) : repeat_(repeat) {
    if (repeat_.depth++ > 0) return;
    repeat_.bytesLeft = PatternRepeatState::kByteLimit;
    repeat_.stopped = false;
  }
  ~RepeatScope() { --repeat_.depth; }
  RepeatScope(const RepeatScope&) = delete;
  RepeatScope& operator=(const RepeatScope&) = delete;

 private:
  PatternRepeatState& repeat_;
};

// ^V ^J / ^V ^K: in a temporary window over the area; the window and the
// cursor come back afterwards.
void ScrollArea(Door& door, const AvatarCommand& command) {
  TextScreen& screen = door.platform.screen;
  const int lastRow = LastUsableRow(door);
  const auto row = [lastRow](int value) { return std::clamp(value, 1, lastRow); };
  const auto column = [](int value) { return std::clamp(value, 1, TextScreen::kColumns); };
  const Window area{column(command.left), row(command.top), column(command.right),
                    row(command.bottom)};
  if (area.top > area.bottom || area.left > area.right) return;

  const int lines = command.count;
  const Window saved = screen.window();
  const int savedColumn = screen.cursorColumn();
  const int savedRow = screen.cursorRow();
  screen.setWindow(area);
  const int height = area.bottom - area.top + 1;
  if (lines == 0) {
    screen.clearWindow();
  } else if (command.op == AvatarOp::kScrollUp) {
    for (int line = 0; line < std::min(lines, height); ++line) screen.scrollUp();
  } else {
    for (int line = 0; line < std::min(lines, height); ++line) screen.insertLine();
  }
  screen.setWindow(saved);
  screen.moveCursor(savedColumn, savedRow);
}

// Cells written directly from the cursor, which stays; an area reaching past
// the screen is cut to one less than the room left.
void FillArea(Door& door, std::uint8_t attribute, std::uint8_t ch, int height, int width) {
  TextScreen& screen = door.platform.screen;
  const int column = screen.absoluteColumn();
  const int row = screen.absoluteRow();
  const int lastRow = LastUsableRow(door);
  if (column + width > TextScreen::kColumns + 1) width = TextScreen::kColumns - column;
  if (row + height > lastRow + 1) height = lastRow - row;
  for (int y = row; y < row + height; ++y) {
    for (int x = column; x < column + width; ++x) screen.setCell(x, y, Cell{ch, attribute});
  }
  SetBothAttributes(door, attribute);
}

void DeleteCharacter(Door& door) {
  TextScreen& screen = door.platform.screen;
  const int row = screen.absoluteRow();
  for (int x = screen.absoluteColumn(); x < TextScreen::kColumns; ++x)
    screen.setCell(x, row, screen.cell(x + 1, row));
  screen.setCell(TextScreen::kColumns, row, Cell{' ', door.output.remoteAttribute});
}

// Every copy of the pattern runs through the whole pipeline to both screens,
// so a repeat the copies hold is written there too; the sequence itself is
// not sent.
void RepeatPattern(Door& door, const AvatarCommand& command) {
  PatternRepeatState& repeat = door.output.patternRepeat;
  if (repeat.depth >= PatternRepeatState::kDepthLimit) return;
  const RepeatScope scope(repeat);
  for (int copy = 0; copy < command.count && !repeat.stopped; ++copy) {
    if (command.pattern.size() > repeat.bytesLeft) {
      repeat.stopped = true;
      return;
    }
    repeat.bytesLeft -= command.pattern.size();
    Write(door, command.pattern);
  }
}

}  // namespace

int LastUsableRow(const Door& door) {
  return door.statusLine.mode == StatusLineState::kNoStatusLine ? TextScreen::kRows : 23;
}

void AvatarActions::command(const AvatarCommand& command) {
  const std::size_t size = std::min(command.sequence.size(), bytes_.size());
  std::copy_n(command.sequence.begin(), size, bytes_.begin());
  command_ = command;
  command_.sequence = std::string_view(bytes_.data(), size);
  command_.pattern = {};
  if (!command.pattern.empty()) {
    const auto offset = static_cast<std::size_t>(command.pattern.data() - command.sequence.data());
    command_.pattern = command_.sequence.substr(offset, command.pattern.size());
  }
  reported_ = true;
}

void AvatarActions::carryOut(Door& door) {
  if (!reported_) return;
  reported_ = false;
  const AvatarCommand& command = command_;
  TextScreen& screen = door.platform.screen;
  OutputState& output = door.output;
  switch (command.op) {
    case AvatarOp::kClearScreen:
      SendString(door, "\x16\x01\x03");
      SetBothAttributes(door, kClearScreenAttribute);
      screen.clearWindow();
      output.insertMode = false;
      SendString(door, command.sequence);
      return;
    case AvatarOp::kRepeatChar:
      for (int copy = 0; copy < command.count; ++copy) screen.put(command.character);
      SendString(door, command.sequence);
      return;
    case AvatarOp::kRepeatPattern:
      RepeatPattern(door, command);
      return;
    default:
      break;
  }

  output.insertMode = command.op == AvatarOp::kInsertMode;
  const int column = screen.cursorColumn();
  const int row = screen.cursorRow();
  switch (command.op) {
    case AvatarOp::kAttribute:
      SetBothAttributes(door, command.attribute);
      break;
    case AvatarOp::kBlink:
      SetBothAttributes(door, static_cast<std::uint8_t>(screen.attribute() | kBlinkBit));
      break;
    case AvatarOp::kUp:
      screen.moveCursor(column, row - 1);
      break;
    case AvatarOp::kDown:
      screen.moveCursor(column, row + 1);
      break;
    case AvatarOp::kLeft:
      screen.moveCursor(column - 1, row);
      break;
    case AvatarOp::kRight:
      screen.moveCursor(column + 1, row);
      break;
    case AvatarOp::kClearToEnd:
      screen.clearToEndOfLine();
      break;
    case AvatarOp::kGoTo:
      screen.moveCursor(command.column, command.row);
      break;
    case AvatarOp::kScrollUp:
    case AvatarOp::kScrollDown:
      ScrollArea(door, command);
      break;
    case AvatarOp::kClearArea:
    case AvatarOp::kFillArea:
      FillArea(door, command.attribute, command.character, command.height, command.width);
      break;
    case AvatarOp::kDeleteChar:
      DeleteCharacter(door);
      break;
    default:  // insert mode: the flag above
      break;
  }
  SendString(door, command.sequence);
}

void MarkupActions::carryOut(Door& door) {
  if (!reported_) return;
  reported_ = false;
  const MarkupAction& action = action_;
  switch (action.op) {
    case MarkupOp::kColour:
      door.platform.screen.setAttribute(action.value);
      SyncRemoteColour(door);
      return;
    case MarkupOp::kAttribute:
      SetMarkupAttribute(door, action.value);
      return;
    case MarkupOp::kForeground:
      SetForeground(door, action.value);
      return;
    case MarkupOp::kBackground:
      SetBackground(door, action.value);
      return;
    case MarkupOp::kHighIntensity:
      SetHighIntensity(door);
      return;
    case MarkupOp::kLowIntensity:
      SetLowIntensity(door);
      return;
    case MarkupOp::kMoveCursor: {
      const int column = action.column.resolve(CursorColumn(door));
      const int row = action.row.resolve(CursorRow(door));
      MoveCursor(door, column, row);
      return;
    }
    case MarkupOp::kRepeatChar:
      RepeatChar(door, action.value, action.number);
      return;
    case MarkupOp::kClearToEndOfLine:
      ClearToEndOfLine(door);
      return;
    case MarkupOp::kHangUp:  // the guard ends the session on the lost carrier
      if (!door.session.localSession) SetDtr(door, false);
      return;
    case MarkupOp::kLanguageText:
      text_ += GetText(door, static_cast<std::uint16_t>(action.number));
      return;
    case MarkupOp::kUserMacro:
      text_ += DoorMacroText(door, MacroIntroducer::kUserInformation, action.value);
      return;
    case MarkupOp::kSystemMacro:
      text_ += DoorMacroText(door, MacroIntroducer::kSystemInformation, action.value);
      return;
    case MarkupOp::kWaitForEnter:
      WaitForKey(door, "\r");
      return;
    case MarkupOp::kBell:
      SendChar(door, kBell);
      return;
    case MarkupOp::kPause:
      DoorDelay(door, kPauseMilliseconds);
      return;
  }
}

std::string DoorMacroText(Door& door, MacroIntroducer introducer, std::uint8_t code) {
  switch (introducer) {
    case MacroIntroducer::kUserInformation:
      return UserInformationMacro(door, code);
    case MacroIntroducer::kSystemInformation:
      return SystemInformationMacro(door, code);
    case MacroIntroducer::kNone:
      break;
  }
  return {};
}

}  // namespace vorn
