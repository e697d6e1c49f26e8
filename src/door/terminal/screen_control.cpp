// Colour, cursor and clearing on both screens. The local TextScreen is the
// reference for cursor and colour; the caller gets the shortest codes that
// bring the remote terminal to the same place.
//
// Where this departs from what a reader might assume:
// - MoveCursor treats a column or row below 1 as 1 on every path.
// - The plain caller's cursor walk stops when a step makes no progress (a
//   window smaller than the target), instead of writing for ever.
// - RepeatChar writes the characters that no AVATAR repeat covers as one
//   write statement, not one statement per character: the same bytes, one
//   line write instead of one per character. Counts above 255 use several
//   AVATAR repeats.
// - SyncRemoteColour does nothing while output is for the local screen only:
//   nothing reaches the caller, so the caller's attribute has not changed.
#include "door/terminal/screen_control.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/node_messages.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBrightBit = 0x08;
constexpr std::uint8_t kBackgroundBits = 0x70;
constexpr std::uint8_t kClearScreenAttribute = 3;
constexpr int kLastRowWithStatusLine = 23;

bool RemoteShowsColour(const Door& door) { return CallerEmulation(door) != Emulation::kPlain; }

// The remote terminal follows only once the door has started and the output
// is not meant for the sysop alone.
bool ReachesCaller(const Door& door) {
  return door.session.doorStarted && !door.output.localOnlyOutput;
}

void AfterColourChange(Door& door) {
  if (ReachesCaller(door) && RemoteShowsColour(door)) SyncRemoteColour(door);
}

// An ANSI code built on the stack, for the moves and colours the door sends
// per record of a scan: the longest, a move with two full ints, fits.
class AnsiCode {
 public:
  AnsiCode(std::string_view lead, int number, std::string_view tail) {
    append(lead);
    const auto [end, error] =
        std::to_chars(bytes_.data() + size_, bytes_.data() + kCapacity, number);
    size_ = static_cast<std::size_t>(end - bytes_.data());
    append(tail);
  }
  AnsiCode(int first, int second) : AnsiCode("\x1b[", first, ";") {
    const auto [end, error] =
        std::to_chars(bytes_.data() + size_, bytes_.data() + kCapacity, second);
    size_ = static_cast<std::size_t>(end - bytes_.data());
    append("H");
  }
  explicit AnsiCode(std::string_view text) { append(text); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return std::string_view(bytes_.data(), size_); }
  void append(std::string_view text) {
    std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += text.size();
  }
  void append(char ch) { bytes_[size_++] = ch; }
  char back() const { return bytes_[size_ - 1]; }
  void dropLast() { --size_; }

 private:
  static constexpr std::size_t kCapacity = 32;
  std::array<char, kCapacity> bytes_;  // only the first size_ are set
  std::size_t size_ = 0;
};

// The SGR sequence that takes an ANSI terminal from one attribute to another.
AnsiCode AnsiColourSequence(std::uint8_t from, std::uint8_t to) {
  bool foregroundChanged = ((from ^ to) & 0x07) != 0;
  bool backgroundChanged = ((from ^ to) & kBackgroundBits) != 0;
  bool brightChanged = ((from ^ to) & kBrightBit) != 0;
  bool blinkChanged = ((from ^ to) & kBlinkBit) != 0;
  const bool bright = (to & kBrightBit) != 0;
  const bool blink = (to & kBlinkBit) != 0;
  const std::uint8_t foreground = ColourOrder(to & 0x07);
  const std::uint8_t background = ColourOrder((to >> 4) & 0x07);

  AnsiCode sequence("\x1b[");
  // Turning an attribute off takes a reset, after which everything that
  // differs from the reset state must be set again.
  if ((brightChanged && !bright) || (blinkChanged && !blink)) {
    sequence.append("0;");
    foregroundChanged = foreground != 7;
    backgroundChanged = background != 0;
    brightChanged = bright;
    blinkChanged = blink;
  }
  if (brightChanged && bright) sequence.append("1;");
  if (blinkChanged && blink) sequence.append("5;");
  if (foregroundChanged) {
    sequence.append('3');
    sequence.append(static_cast<char>('0' + foreground));
    sequence.append(';');
  }
  if (backgroundChanged) {
    sequence.append('4');
    sequence.append(static_cast<char>('0' + background));
    sequence.append(';');
  }
  if (sequence.back() == ';') sequence.dropLast();
  sequence.append('m');
  return sequence;
}

// The shortest ANSI code for a move; on equal length the earlier form wins.
AnsiCode AnsiMove(int column, int row, int fromColumn, int fromRow) {
  AnsiCode best(row, column);
  const auto consider = [&best](const AnsiCode& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  if (column == 1) consider(AnsiCode("\x1b[", row, "H"));
  if (row == 1) consider(AnsiCode("\x1b[;", column, "H"));
  if (column == 1 && row == 1) consider(AnsiCode("\x1b[H"));
  if (column == fromColumn && row != fromRow) {
    consider(row < fromRow ? AnsiCode("\x1b[", fromRow - row, "A")
                           : AnsiCode("\x1b[", row - fromRow, "B"));
  }
  if (row == fromRow && column != fromColumn) {
    consider(column < fromColumn ? AnsiCode("\x1b[", fromColumn - column, "D")
                                 : AnsiCode("\x1b[", column - fromColumn, "C"));
  }
  return best;
}

void AvatarMove(Door& door, int column, int row, int fromColumn, int fromRow) {
  door.output.insertMode = false;
  if (column == fromColumn && row == fromRow + 1) {
    SendString(door, "\x16\x04");
  } else if (column == fromColumn && row == fromRow - 1) {
    SendString(door, "\x16\x03");
  } else if (row == fromRow && column == fromColumn + 1) {
    SendString(door, "\x16\x06");
  } else if (row == fromRow && column == fromColumn - 1) {
    SendString(door, "\x16\x05");
  } else {
    const std::array<char, 4> move{'\x16', '\x08', static_cast<char>(row),
                                   static_cast<char>(column)};
    SendString(door, std::string_view(move.data(), move.size()));
  }
}

// A plain caller's cursor only walks: line ends down, blanks right,
// backspaces left. It cannot go up.
void PlainMove(Door& door, int column, int row) {
  while (CursorRow(door) < row) {
    const int before = CursorRow(door);
    WriteLine(door);
    if (CursorRow(door) <= before) break;
  }
  while (CursorColumn(door) < column) {
    const int before = CursorColumn(door);
    Write(door, ' ');
    if (CursorColumn(door) <= before) break;
  }
  while (CursorColumn(door) > column) {
    const int before = CursorColumn(door);
    Write(door, '\x08');
    if (CursorColumn(door) >= before) break;
  }
}

bool AsksForClearScreenCodes(const Door& door) {
  return (door.session.caller().u8(user_record::kAttribute) & user_record::kAttributeClearScreen) !=
         0;
}

}  // namespace

Emulation CallerEmulation(const Door& door) {
  if (door.session.avatar) return Emulation::kAvatar;
  if (door.session.ansi) return Emulation::kAnsi;
  return Emulation::kPlain;
}

void SetForeground(Door& door, std::uint8_t colour) {
  door.platform.screen.setAttribute(WithForeground(door.platform.screen.attribute(), colour));
  AfterColourChange(door);
}

void SetMarkupAttribute(Door& door, std::uint8_t attribute) {
  if (door.session.ansi || door.session.avatar) door.platform.screen.setAttribute(attribute);
  SyncRemoteColour(door);
}

void SetBackground(Door& door, std::uint8_t colour) {
  door.platform.screen.setAttribute(WithBackground(door.platform.screen.attribute(), colour));
  AfterColourChange(door);
}

void SetHighIntensity(Door& door) {
  door.platform.screen.setAttribute(
      static_cast<std::uint8_t>(door.platform.screen.attribute() | kBrightBit));
  AfterColourChange(door);
}

void SetLowIntensity(Door& door) {
  door.platform.screen.setAttribute(
      static_cast<std::uint8_t>(door.platform.screen.attribute() & ~kBrightBit));
  AfterColourChange(door);
}

void SyncRemoteColour(Door& door) {
  const std::uint8_t current = door.platform.screen.attribute();
  // Output for the sysop alone never reaches the caller, whose terminal keeps
  // its colour; the next sync sends the difference.
  if (door.output.localOnlyOutput || door.output.remoteAttribute == current) return;
  if (!door.session.localSession) {
    switch (CallerEmulation(door)) {
      case Emulation::kAvatar: {
        door.output.insertMode = false;
        const std::array<char, 3> colour{'\x16', '\x01', static_cast<char>(current & ~kBlinkBit)};
        SendString(door, std::string_view(colour.data(), colour.size()));
        if ((current & kBlinkBit) != 0) SendString(door, "\x16\x02");
        break;
      }
      case Emulation::kAnsi:
        SendString(door, AnsiColourSequence(door.output.remoteAttribute, current).view());
        break;
      case Emulation::kPlain:
        break;
    }
  }
  if (RemoteShowsColour(door)) door.output.remoteAttribute = current;
}

void MoveCursor(Door& door, int column, int row) {
  if (column < 1) column = 1;
  if (row < 1) row = 1;
  if (!ReachesCaller(door)) {
    door.platform.screen.moveCursor(column, row);
    return;
  }
  if (column > TextScreen::kColumns) column = TextScreen::kColumns;
  if (row > TextScreen::kRows) row = TextScreen::kRows;
  if (door.statusLine.mode < StatusLineState::kNoStatusLine && row > kLastRowWithStatusLine) {
    row = kLastRowWithStatusLine;
  }
  const int fromColumn = CursorColumn(door);
  const int fromRow = CursorRow(door);
  if (column == fromColumn && row == fromRow) return;

  switch (CallerEmulation(door)) {
    case Emulation::kAvatar:
      AvatarMove(door, column, row, fromColumn, fromRow);
      door.platform.screen.moveCursor(column, row);
      break;
    case Emulation::kAnsi:
      if (!door.session.localSession)
        SendString(door, AnsiMove(column, row, fromColumn, fromRow).view());
      door.platform.screen.moveCursor(column, row);
      break;
    case Emulation::kPlain:
      PlainMove(door, column, row);
      break;
  }
}

void ClearScreen(Door& door) {
  if (!ReachesCaller(door)) {
    door.platform.screen.clearWindow();
    return;
  }
  const Emulation emulation = CallerEmulation(door);
  if (emulation == Emulation::kPlain && !AsksForClearScreenCodes(door)) {
    ShowNodeMessages(door);
    return;
  }
  // Rubs out its own colon at once; a markup code still open is completed.
  Write(door, ":\x08 \x08");
  door.platform.screen.setAttribute(kClearScreenAttribute);
  door.output.remoteAttribute = kClearScreenAttribute;
  door.platform.screen.clearWindow();
  if (emulation == Emulation::kAnsi) {
    SendString(door, "\x1b[0;36m\x1b[2J\x1b[H");
  } else {
    door.output.insertMode = false;
    SendString(door, "\x16\x01\x03\x0c");
  }
  ShowNodeMessages(door);
}

void ClearToEndOfLine(Door& door) {
  if (!ReachesCaller(door)) {
    door.platform.screen.clearToEndOfLine();
    return;
  }
  const Emulation emulation = CallerEmulation(door);
  if (emulation == Emulation::kPlain) return;
  door.platform.screen.clearToEndOfLine();
  if (emulation == Emulation::kAvatar) {
    door.output.insertMode = false;
    SendString(door, "\x16\x07");
  } else {
    SendString(door, "\x1b[K");
  }
}

void RepeatChar(Door& door, std::uint8_t ch, int count) {
  constexpr int kMostPerRepeat = 255;
  if (CallerEmulation(door) == Emulation::kAvatar) {
    while (count >= 3) {
      const int repeated = count < kMostPerRepeat ? count : kMostPerRepeat;
      Write(door, '\x19', static_cast<char>(ch), static_cast<char>(repeated));
      count -= repeated;
    }
  }
  if (count > 0) Write(door, std::string(static_cast<std::size_t>(count), static_cast<char>(ch)));
}

int CursorColumn(const Door& door) { return door.platform.screen.cursorColumn(); }
int CursorRow(const Door& door) { return door.platform.screen.cursorRow(); }

}  // namespace vorn
