// The local ANSI interpreter: a byte-at-a-time machine with one function
// per phase of LocalAnsiState. Fed a run, each phase takes in one loop the
// bytes that keep it in that phase, the number being read held in a
// register; fed one byte, the same functions take just that byte.
//
// Where this departs from what a reader might assume:
// - "[" keeps the sequence open; only a final character (anything but a
//   digit, ";" or "[") ends it.
// - ESC starts a sequence with no parameters, so a sequence without "["
//   never acts on the numbers of an earlier one; parameters count without
//   "[" too.
// - A number above 255 ends the sequence unheard, at the digit that took it
//   there.
// - At most 100 parameters are kept; the digits of further ones are ignored
//   and a final acts on the first 100.
// - Cursor moves, insert and delete count within the current window, as the
//   console does; a move outside it is ignored.
#include "door/terminal/local_ansi.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "door/terminal/screen_control.h"
#include "platform/text_screen.h"

namespace vorn {

namespace {

using Phase = LocalAnsiPhase;
constexpr unsigned kParameterLimit = 255;
constexpr std::uint8_t kMaxParameters = LocalAnsiState::kMaxParameters;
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

// What a final asks of the screen, with the sequence's parameters.
void Act(LocalAnsiState& state, LocalScreen& screen, std::uint8_t final) {
  // Parameter 1 as a count: 1 when no parameter was given.
  const int count = state.count == 0 ? 1 : state.parameters[0];
  // Most finals of a colourful file are colours: judged before the others.
  if (final == 'm') {
    std::uint8_t attribute = screen.attribute();
    const int given = std::max<int>(state.count, 1);
    for (int index = 0; index < given; ++index) {
      const std::uint8_t parameter = state.parameters[static_cast<std::size_t>(index)];
      if (parameter == kBeforeDependent) {
        attribute = WithColourParameter(attribute, parameter, screen.callerAttribute());
      } else {
        const ColourMasks masks = kColourMasks[parameter];
        attribute = static_cast<std::uint8_t>((attribute & masks.kept) | masks.set);
      }
    }
    screen.setColour(attribute);
    return;
  }
  switch (final) {
    case 'A': {  // up, never past the top
      const int row = screen.cursorRow();
      if (count < row) screen.moveCursor(screen.cursorColumn(), row - count);
      break;
    }
    case 'B':
      screen.moveCursor(screen.cursorColumn(), screen.cursorRow() + count);
      break;
    case 'C':
      screen.moveCursor(screen.cursorColumn() + count, screen.cursorRow());
      break;
    case 'D': {
      const int column = screen.cursorColumn();
      if (count < column) screen.moveCursor(column - count, screen.cursorRow());
      break;
    }
    case 'H':
    case 'f':
      screen.moveCursor(std::max<int>(state.parameters[1], 1),
                        std::max<int>(state.parameters[0], 1));
      break;
    case 'J':  // only the whole screen
      if (state.parameters[0] == 2) screen.clearWindow();
      break;
    case 'K':
      screen.clearToEndOfLine();
      break;
    case 'L':
      screen.insertLines(std::min(count, screen.windowHeight()));
      break;
    case 'M':
      screen.deleteLines(std::min(count, screen.windowHeight()));
      break;
    case 's':
      state.savedColumn = static_cast<std::uint8_t>(screen.cursorColumn());
      state.savedRow = static_cast<std::uint8_t>(screen.cursorRow());
      break;
    case 'u':
      screen.moveCursor(state.savedColumn, state.savedRow);
      break;
    default:  // reports, modes and the unknown: nothing
      break;
  }
}

// Only the parameters counted so far can be other than 0. The first few
// are cleared in one store whatever the count, so the start of a sequence
// does not branch on how long the one before it was.
void ClearParameters(LocalAnsiState& state) {
  constexpr std::uint8_t kClearedAtOnce = 8;
  constexpr std::array<std::uint8_t, kClearedAtOnce> kZeros{};
  std::memcpy(state.parameters.data(), kZeros.data(), kClearedAtOnce);
  if (state.count > kClearedAtOnce)
    std::fill_n(state.parameters.begin() + kClearedAtOnce, state.count - kClearedAtOnce,
                std::uint8_t{0});
}

// ESC starts a sequence; ESC or "[" inside one starts it afresh.
void Open(LocalAnsiState& state) {
  ClearParameters(state);
  state.count = 0;
}

bool IsParameterByte(std::uint8_t ch) { return (ch >= '0' && ch <= '9') || ch == ';'; }

// The rule every open phase shares for a byte that is neither a digit nor
// ";": ESC and "[" start the sequence afresh, anything else is its final.
Phase OpenOrAct(LocalAnsiState& state, LocalScreen& screen, std::uint8_t ch) {
  if (ch == LocalAnsi::kEscape || ch == '[') {
    Open(state);
    return Phase::kOpened;
  }
  Act(state, screen, ch);
  return Phase::kText;
}

// Each phase takes the byte at index, and while it stays in the phase the
// bytes after it; it gives the index of the first byte it left and the
// phase it leaves the machine in. The phases are inlined into the one loop
// of TakeSequences, so that the phase stays in a register and one phase
// goes straight on to the next.
struct Step {
  std::size_t next;
  Phase phase;
};

// Inside parameter `count`, read so far as value: a digit adds to it, ";"
// begins the next, until the 100th; the number is in a register meanwhile.
[[gnu::always_inline]] inline Step TakeParameter(LocalAnsiState& state, LocalScreen& screen,
                                                 std::span<const std::uint8_t> bytes,
                                                 std::size_t index, std::uint8_t count,
                                                 unsigned value) {
  Phase phase = Phase::kParameter;
  std::uint8_t* parameter = &state.parameters[count - 1];
  while (index < bytes.size()) {
    const std::uint8_t ch = bytes[index];
    if (const unsigned digit = ch - unsigned{'0'}; digit < 10) {
      ++index;
      const unsigned longer = value * 10 + digit;
      if (longer > kParameterLimit) {  // the sequence ends unheard
        phase = Phase::kText;
        break;
      }
      value = longer;
      continue;
    }
    *parameter = static_cast<std::uint8_t>(value);
    if (ch != ';') {
      state.count = count;
      return {index + 1, OpenOrAct(state, screen, ch)};
    }
    ++index;
    if (count == kMaxParameters) {
      phase = Phase::kSurplus;
      break;
    }
    ++count;
    ++parameter;
    value = 0;
  }
  *parameter = static_cast<std::uint8_t>(value);
  state.count = count;
  return {index, phase};
}

// ESC or "[" seen, nothing else yet: a further ESC or "[" leaves the
// sequence as fresh as it is (there is nothing to clear), a digit or ";"
// begins parameter 1, anything else is the final.
[[gnu::always_inline]] inline Step TakeOpened(LocalAnsiState& state, LocalScreen& screen,
                                              std::span<const std::uint8_t> bytes,
                                              std::size_t index) {
  for (; index < bytes.size(); ++index) {
    const std::uint8_t ch = bytes[index];
    if (ch == LocalAnsi::kEscape || ch == '[') continue;
    if (IsParameterByte(ch)) return TakeParameter(state, screen, bytes, index, 1, 0);
    Act(state, screen, ch);
    return {index + 1, Phase::kText};
  }
  return {index, Phase::kOpened};
}

// Past the 100th parameter: digits and ";" are passed over.
[[gnu::always_inline]] inline Step TakeSurplus(LocalAnsiState& state, LocalScreen& screen,
                                               std::span<const std::uint8_t> bytes,
                                               std::size_t index) {
  while (index < bytes.size() && IsParameterByte(bytes[index])) ++index;
  if (index == bytes.size()) return {index, Phase::kSurplus};
  return {index + 1, OpenOrAct(state, screen, bytes[index])};
}

// The machine over bytes from the start, while a sequence is open or
// begins; returns how many it took.
[[gnu::always_inline]] inline std::size_t TakeSequences(LocalAnsiState& state, LocalScreen& screen,
                                                        std::span<const std::uint8_t> bytes) {
  // The phase is kept in a register while the run lasts.
  Phase phase = state.phase;
  std::size_t index = 0;
  while (index < bytes.size()) {
    Step step{};
    switch (phase) {
      case Phase::kText:
        if (bytes[index] != LocalAnsi::kEscape) {  // text is the console's
          state.phase = phase;
          return index;
        }
        Open(state);
        step = TakeOpened(state, screen, bytes, index + 1);
        break;
      case Phase::kOpened:
        step = TakeOpened(state, screen, bytes, index);
        break;
      case Phase::kParameter:
        step = TakeParameter(state, screen, bytes, index, state.count,
                             state.parameters[state.count - 1]);
        break;
      case Phase::kSurplus:
        step = TakeSurplus(state, screen, bytes, index);
        break;
    }
    index = step.next;
    phase = step.phase;
  }
  state.phase = phase;
  return index;
}

}  // namespace

void LocalAnsi::feed(std::uint8_t ch) { TakeSequences(state_, screen_, std::span(&ch, 1)); }

std::size_t LocalAnsi::feedSequences(std::span<const std::uint8_t> bytes) {
  return TakeSequences(state_, screen_, bytes);
}

// Starts on a cache line: the display's hottest loops are in it, and where
// they fell otherwise moved with the size of the code linked before them,
// and the display's speed with it, by several per cent either way.
[[gnu::aligned(64)]] void LocalAnsi::feedRun(std::span<const std::uint8_t> bytes,
                                             TextScreen& console) {
  std::size_t index = 0;
  while (index < bytes.size()) {
    index += TakeSequences(state_, screen_, bytes.subspan(index));
    index += console.putTextBefore(bytes.subspan(index), kEscape);
  }
}

}  // namespace vorn
