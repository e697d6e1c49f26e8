// The local ANSI interpreter.
//
// Where this departs from what a reader might assume:
// - "[" keeps the sequence open; only a final character (anything but a
//   digit, ";" or "[") ends it.
// - ESC starts a sequence with no parameters, so a sequence without "["
//   never acts on the numbers of an earlier one.
// - At most 100 parameters are kept; the digits of further ones are ignored
//   and a final acts on the first 100.
// - While output is for the local screen only, "m" does not take the
//   caller's attribute to have changed: the sequence never reached the caller.
// - Cursor moves, insert and delete count within the current window, as the
//   console does; a move outside it is ignored.
#include "door/terminal/local_ansi.h"

#include <algorithm>

#include "door/door.h"
#include "door/terminal/terminal.h"

namespace vorn {

namespace {
constexpr std::uint8_t kBrightBit = 0x08;
constexpr std::uint8_t kBlinkBit = 0x80;
}  // namespace

void LocalAnsi::finish(std::uint8_t final) {
  TextScreen& screen = door_.platform.screen;
  const int column = screen.cursorColumn();
  const int row = screen.cursorRow();
  const int height = screen.window().bottom - screen.window().top + 1;
  switch (final) {
    case 'A':  // up, never past the top
      if (count() < row) screen.moveCursor(column, row - count());
      break;
    case 'B':
      screen.moveCursor(column, row + count());
      break;
    case 'C':
      screen.moveCursor(column + count(), row);
      break;
    case 'D':
      if (count() < column) screen.moveCursor(column - count(), row);
      break;
    case 'H':
    case 'f':
      screen.moveCursor(std::max<int>(state_.parameters[1], 1),
                        std::max<int>(state_.parameters[0], 1));
      break;
    case 'J':  // only the whole screen
      if (state_.parameters[0] == 2) screen.clearWindow();
      break;
    case 'K':
      screen.clearToEndOfLine();
      break;
    case 'L':
      for (int line = 0; line < std::min(count(), height); ++line) screen.insertLine();
      break;
    case 'M':
      for (int line = 0; line < std::min(count(), height); ++line) screen.deleteLine();
      break;
    case 'm': {
      const std::uint8_t before = door_.output.remoteAttribute;
      for (int index = 0; index < std::max(parameters(), 1); ++index) {
        applyColour(state_.parameters[static_cast<std::size_t>(index)], before);
      }
      if (!door_.output.localOnlyOutput) door_.output.remoteAttribute = screen.attribute();
      break;
    }
    case 's':
      state_.savedColumn = static_cast<std::uint8_t>(column);
      state_.savedRow = static_cast<std::uint8_t>(row);
      break;
    case 'u':
      screen.moveCursor(state_.savedColumn, state_.savedRow);
      break;
    default:  // reports, modes and the unknown: nothing
      break;
  }
}

void LocalAnsi::applyColour(std::uint8_t parameter, std::uint8_t before) {
  TextScreen& screen = door_.platform.screen;
  const std::uint8_t attribute = screen.attribute();
  std::uint8_t result = attribute;
  switch (parameter) {
    case 0:  // reset
      result = 7;
      break;
    case 1:
      result = static_cast<std::uint8_t>(attribute | kBrightBit);
      break;
    case 2:
    case 22:
      result = static_cast<std::uint8_t>(attribute & ~kBrightBit);
      break;
    case 4:  // underline shows as blue
      result = WithForeground(attribute, 1);
      break;
    case 5:
      result = static_cast<std::uint8_t>(attribute | kBlinkBit);
      break;
    case 7:  // reverse
      result = WithBackground(WithForeground(attribute, 0), 7);
      break;
    case 8:  // concealed
      result = WithBackground(WithForeground(attribute, 0), 0);
      break;
    case 24:
      result = WithForeground(attribute, 7);
      break;
    case 25:  // the foreground the sequence began with, no blink
      result = WithForeground(attribute, before & 0x0F);
      break;
    case 27:
      result = WithBackground(WithForeground(attribute, 7), 0);
      break;
    default:
      if (parameter >= 30 && parameter <= 37) {
        result = static_cast<std::uint8_t>((attribute & 0xF8) | ColourOrder(parameter - 30));
      } else if (parameter >= 40 && parameter <= 47) {
        result = WithBackground(attribute, ColourOrder(parameter - 40));
      }
      break;
  }
  screen.setAttribute(result);
}

void InterpretLocalAnsi(Door& door, std::uint8_t ch) {
  LocalAnsi(door, door.output.ansiPending).feed(ch);
}

}  // namespace vorn
