// The local ANSI interpreter.
//
// Where this departs from what a reader might assume:
// - "[" keeps the sequence open; only a final character (anything but a
//   digit, ";" or "[") ends it.
// - ESC starts a sequence with no parameters, so a sequence without "["
//   never acts on the numbers of an earlier one.
// - At most 100 parameters are kept; the digits of further ones are ignored
//   and a final acts on the first 100.
// - Cursor moves, insert and delete count within the current window, as the
//   console does; a move outside it is ignored.
#include "door/terminal/local_ansi.h"

#include <algorithm>
#include <array>

#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

constexpr std::uint8_t kBrightBit = 0x08;
constexpr std::uint8_t kBlinkBit = 0x80;

// One parameter of an "m" on the attribute so far; before is the caller's
// attribute when the sequence began.
constexpr std::uint8_t WithColourParameter(std::uint8_t attribute, std::uint8_t parameter,
                                           std::uint8_t before) {
  switch (parameter) {
    case 0:  // reset
      return 7;
    case 1:
      return static_cast<std::uint8_t>(attribute | kBrightBit);
    case 2:
    case 22:
      return static_cast<std::uint8_t>(attribute & ~kBrightBit);
    case 4:  // underline shows as blue
      return WithForeground(attribute, 1);
    case 5:
      return static_cast<std::uint8_t>(attribute | kBlinkBit);
    case 7:  // reverse
      return WithBackground(WithForeground(attribute, 0), 7);
    case 8:  // concealed
      return WithBackground(WithForeground(attribute, 0), 0);
    case 24:
      return WithForeground(attribute, 7);
    case 25:  // the foreground the sequence began with, no blink
      return WithForeground(attribute, before & 0x0F);
    case 27:
      return WithBackground(WithForeground(attribute, 7), 0);
    default:
      if (parameter >= 30 && parameter <= 37)
        return static_cast<std::uint8_t>((attribute & 0xF8) | ColourOrder(parameter - 30));
      if (parameter >= 40 && parameter <= 47)
        return WithBackground(attribute, ColourOrder(parameter - 40));
      return attribute;
  }
}

// Every parameter but 25 keeps some bits of the attribute and sets others:
// a colourful file's "m" sequences become two table look-ups a parameter
// instead of a jump through the cases.
constexpr std::uint8_t kBeforeDependent = 25;
struct ColourMasks {
  std::uint8_t kept;
  std::uint8_t set;
};
constexpr std::array<ColourMasks, 256> MakeColourMasks() {
  std::array<ColourMasks, 256> masks{};
  for (int parameter = 0; parameter < 256; ++parameter) {
    const auto p = static_cast<std::uint8_t>(parameter);
    const std::uint8_t set = WithColourParameter(0x00, p, 0);
    const auto kept = static_cast<std::uint8_t>(WithColourParameter(0xFF, p, 0) & ~set);
    masks[static_cast<std::size_t>(parameter)] = ColourMasks{kept, set};
  }
  return masks;
}
constexpr std::array<ColourMasks, 256> kColourMasks = MakeColourMasks();

// The masks give what the cases give: for every attribute where a parameter
// has a case of its own, and for a few where it falls to the default (which
// leaves the attribute as it is), so the check stays within the compilers'
// limits on constant evaluation.
constexpr int kHighestColourCase = 47;
constexpr bool MasksMatchTheCases() {
  constexpr std::array<std::uint8_t, 4> kSomeAttributes{0x00, 0xFF, 0x5A, 0xA5};
  const auto matches = [](std::uint8_t parameter, std::uint8_t attribute) {
    const ColourMasks masks = kColourMasks[parameter];
    return ((attribute & masks.kept) | masks.set) == WithColourParameter(attribute, parameter, 0);
  };
  for (int parameter = 0; parameter < 256; ++parameter) {
    if (parameter == kBeforeDependent) continue;
    const auto p = static_cast<std::uint8_t>(parameter);
    if (parameter <= kHighestColourCase) {
      for (int attribute = 0; attribute < 256; ++attribute) {
        if (!matches(p, static_cast<std::uint8_t>(attribute))) return false;
      }
    } else {
      for (const std::uint8_t attribute : kSomeAttributes) {
        if (!matches(p, attribute)) return false;
      }
    }
  }
  return true;
}
static_assert(MasksMatchTheCases());

}  // namespace

void LocalAnsi::finish(std::uint8_t final) {
  // Most finals of a colourful file are colours: judged before the others.
  if (final == 'm') {
    std::uint8_t attribute = screen_.attribute();
    const int given = std::max(parameters(), 1);
    for (int index = 0; index < given; ++index) {
      const std::uint8_t parameter = state_.parameters[static_cast<std::size_t>(index)];
      if (parameter == kBeforeDependent) {
        attribute = WithColourParameter(attribute, parameter, screen_.callerAttribute());
      } else {
        const ColourMasks masks = kColourMasks[parameter];
        attribute = static_cast<std::uint8_t>((attribute & masks.kept) | masks.set);
      }
    }
    screen_.setColour(attribute);
    return;
  }
  switch (final) {
    case 'A': {  // up, never past the top
      const int row = screen_.cursorRow();
      if (count() < row) screen_.moveCursor(screen_.cursorColumn(), row - count());
      break;
    }
    case 'B':
      screen_.moveCursor(screen_.cursorColumn(), screen_.cursorRow() + count());
      break;
    case 'C':
      screen_.moveCursor(screen_.cursorColumn() + count(), screen_.cursorRow());
      break;
    case 'D': {
      const int column = screen_.cursorColumn();
      if (count() < column) screen_.moveCursor(column - count(), screen_.cursorRow());
      break;
    }
    case 'H':
    case 'f':
      screen_.moveCursor(std::max<int>(state_.parameters[1], 1),
                         std::max<int>(state_.parameters[0], 1));
      break;
    case 'J':  // only the whole screen
      if (state_.parameters[0] == 2) screen_.clearWindow();
      break;
    case 'K':
      screen_.clearToEndOfLine();
      break;
    case 'L':
      screen_.insertLines(std::min(count(), screen_.windowHeight()));
      break;
    case 'M':
      screen_.deleteLines(std::min(count(), screen_.windowHeight()));
      break;
    case 's':
      state_.savedColumn = static_cast<std::uint8_t>(screen_.cursorColumn());
      state_.savedRow = static_cast<std::uint8_t>(screen_.cursorRow());
      break;
    case 'u':
      screen_.moveCursor(state_.savedColumn, state_.savedRow);
      break;
    default:  // reports, modes and the unknown: nothing
      break;
  }
}

}  // namespace vorn
