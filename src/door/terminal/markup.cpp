// The markup expander.
//
// Where this departs from what a reader might assume:
// - A code longer than its 10 kept characters loses the rest; its final colon
//   still completes it, and only a colon that was kept is taken off the
//   argument (the last kept character is never mistaken for it).
// - A "`G" or "`D" code without a comma has no effect.
// - Numbers that need a byte (colours, columns, rows, repeat counts) are
//   taken mod 256, as the terminal operations take bytes.
// - A pending code is emptied before it is carried out, so the writes it
//   causes (a plain caller's cursor walk, repeated characters) start clean.
// - The centring measure expands ^F and ^K macros for their length only: it
//   neither disconnects (^K X), clears, nor starts a colour or text code, and
//   leaves every pending code alone.
#include "door/terminal/markup.h"

#include <array>

#include "door/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/language.h"
#include "door/terminal/line_ops.h"
#include "door/terminal/strings.h"
#include "door/terminal/terminal.h"
#include "door/terminal/text_macros.h"

namespace vorn {

namespace {

constexpr std::size_t kMarkupCapacity = 10;
constexpr std::size_t kColourCodeLength = 3;  // placeholder and two hex digits
constexpr std::size_t kTextCodeLength = 4;    // placeholder and three digits
constexpr char kBackquote = '`';

constexpr std::uint8_t kWaitForEnter = 1;  // ^A
constexpr std::uint8_t kUserMacro = 6;     // ^F
constexpr std::uint8_t kBell = 7;          // ^G
constexpr std::uint8_t kSystemMacro = 11;  // ^K
constexpr std::uint8_t kPause = 23;        // ^W
constexpr std::uint8_t kEndOfFile = 26;    // ^Z
constexpr std::uint16_t kPauseMilliseconds = 1000;

bool IsCodeLetter(std::uint8_t upper) {
  return (upper >= 'A' && upper <= 'D') || (upper >= 'F' && upper <= 'H') || upper == 'L' ||
         upper == 'X' || upper == 'Y';
}
bool IsArgumentCharacter(std::uint8_t ch) {
  return ch == '+' || ch == ',' || ch == '-' || (ch >= '0' && ch <= '9');
}
// What a code may hold after its backquote (upper-cased).
bool IsCodeCharacter(std::uint8_t upper) {
  return IsArgumentCharacter(upper) || upper == ':' || upper == kBackquote || IsCodeLetter(upper);
}

std::uint8_t AsByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
bool IsRelative(std::string_view argument) {
  return !argument.empty() && (argument.front() == '+' || argument.front() == '-');
}
// An absolute value, or a relative one added to the position, at least 1.
std::int32_t Position(std::string_view argument, int current) {
  const std::int32_t value = ToInteger(argument);
  if (!IsRelative(argument)) return value;
  const std::int64_t moved = static_cast<std::int64_t>(current) + value;
  return moved < 1 ? 1 : static_cast<std::int32_t>(moved & 0x7FFFFFFF);
}

// A macro's text without its effects: the codes that act give no text.
std::string MacroTextForMeasure(Door& door, std::uint8_t introducer, std::uint8_t code) {
  if (introducer == kUserMacro) return UserInformationMacro(door, code);
  const std::uint8_t upper = UpCaseChar(code);
  if (upper == '[' || upper == ']' || upper == '\\' || upper == 'X') return {};
  return SystemInformationMacro(door, upper);
}

}  // namespace

void MarkupExpander::feed(std::uint8_t ch) {
  OutputState& output = door_.output;
  if (!output.colourCodePending.empty()) return feedColourCode(ch);
  if (!output.textCodePending.empty()) return feedTextCode(ch);
  if (output.macroPending == MacroIntroducer::kSystemInformation) return feedSystemMacro(ch);
  if (output.macroPending == MacroIntroducer::kUserInformation) return feedUserMacro(ch);
  if (output.markupEnabled && (ch == kBackquote || !output.markupPending.empty()))
    return feedMarkup(ch);
  feedOrdinary(ch);
}

void MarkupExpander::feedColourCode(std::uint8_t ch) {
  std::string& pending = door_.output.colourCodePending;
  pending.push_back(static_cast<char>(UpCaseChar(ch)));
  if (pending.size() < kColourCodeLength) return;
  const std::uint8_t attribute = HexToByte(std::string_view(pending).substr(1));
  pending.clear();
  door_.platform.screen.setAttribute(attribute);
  SyncRemoteColour(door_);
}

void MarkupExpander::feedTextCode(std::uint8_t ch) {
  std::string& pending = door_.output.textCodePending;
  pending.push_back(static_cast<char>(UpCaseChar(ch)));
  if (pending.size() < kTextCodeLength) return;
  const std::int32_t number = ToInteger(std::string_view(pending).substr(1));
  pending.clear();
  if (number >= 0) text_ += GetText(door_, static_cast<std::uint16_t>(number));
}

void MarkupExpander::feedSystemMacro(std::uint8_t ch) {
  door_.output.macroPending = MacroIntroducer::kNone;
  const std::uint8_t code = UpCaseChar(ch);
  switch (code) {
    case '[':  // colour: two hex digits follow
      door_.output.colourCodePending = "[";
      return;
    case ']':  // language text: three digits follow
      door_.output.textCodePending = "]";
      return;
    case '\\':
      ClearToEndOfLine(door_);
      return;
    case 'X':  // hang up; the guard ends the session on the lost carrier
      if (!door_.session.localSession) SetDtr(door_, false);
      return;
    default:
      text_ += SystemInformationMacro(door_, code);
  }
}

void MarkupExpander::feedUserMacro(std::uint8_t ch) {
  door_.output.macroPending = MacroIntroducer::kNone;
  text_ += UserInformationMacro(door_, ch);
}

void MarkupExpander::feedMarkup(std::uint8_t ch) {
  std::string& pending = door_.output.markupPending;
  if (!IsCodeCharacter(UpCaseChar(ch))) {
    // Not a code after all: shown as typed.
    text_ += pending;
    text_ += static_cast<char>(ch);
    pending.clear();
    return;
  }
  if (pending.size() < kMarkupCapacity) pending.push_back(static_cast<char>(ch));
  if (pending.size() == 2 && !IsCodeLetter(UpCaseChar(static_cast<std::uint8_t>(pending[1])))) {
    if (pending[1] == kBackquote) {
      text_ += kBackquote;
    } else {
      text_ += pending;
    }
    pending.clear();
    return;
  }
  if (pending.size() > 2 && !IsArgumentCharacter(static_cast<std::uint8_t>(pending.back())) &&
      pending.back() != ':') {
    text_ += pending;
    pending.clear();
    return;
  }
  if (ch != ':') return;
  std::string code = pending.substr(1);
  if (code.back() == ':') code.pop_back();
  pending.clear();
  carryOut(code);
}

void MarkupExpander::carryOut(std::string_view code) {
  Door& door = door_;
  if (code.empty()) return;
  const std::uint8_t letter = UpCaseChar(static_cast<std::uint8_t>(code.front()));
  const std::string_view argument = code.substr(1);
  const std::size_t comma = argument.find(',');
  switch (letter) {
    case 'A':  // attribute, for callers who see colour
      if (door.session.ansi || door.session.avatar)
        door.platform.screen.setAttribute(AsByte(ToInteger(argument)));
      SyncRemoteColour(door);
      return;
    case 'F':
      SetForeground(door, AsByte(ToInteger(argument)));
      return;
    case 'B':
      SetBackground(door, AsByte(ToInteger(argument)));
      return;
    case 'H':
      SetHighIntensity(door);
      return;
    case 'L':
      SetLowIntensity(door);
      return;
    case 'X':  // column
      MoveCursor(door, AsByte(Position(argument, CursorColumn(door))), CursorRow(door));
      return;
    case 'Y':  // row
      MoveCursor(door, CursorColumn(door), AsByte(Position(argument, CursorRow(door))));
      return;
    case 'G':  // column and row
      if (comma == std::string_view::npos) return;
      MoveCursor(door, AsByte(Position(argument.substr(0, comma), CursorColumn(door))),
                 AsByte(Position(argument.substr(comma + 1), CursorRow(door))));
      return;
    case 'D':  // character code and count
      if (comma == std::string_view::npos) return;
      RepeatChar(door, AsByte(ToInteger(argument.substr(0, comma))),
                 AsByte(ToInteger(argument.substr(comma + 1))));
      return;
    default:  // "C" acts only at the start of a chunk
      return;
  }
}

void MarkupExpander::feedOrdinary(std::uint8_t ch) {
  switch (ch) {
    case kWaitForEnter:
      WaitForKey(door_, "\r");
      return;
    case kUserMacro:
      door_.output.macroPending = MacroIntroducer::kUserInformation;
      return;
    case kBell:  // the caller's bell only
      SendChar(door_, kBell);
      return;
    case kSystemMacro:
      door_.output.macroPending = MacroIntroducer::kSystemInformation;
      return;
    case kPause:
      DoorDelay(door_, kPauseMilliseconds);
      return;
    case kEndOfFile:
      return;
    default:
      text_.push_back(static_cast<char>(ch));
  }
}

bool StartsCentred(std::string_view chunk) {
  return chunk.size() >= 3 && chunk[0] == kBackquote &&
         UpCaseChar(static_cast<std::uint8_t>(chunk[1])) == 'C' && chunk[2] == ':';
}

int CentringColumn(Door& door, std::string_view chunk) {
  std::string copy(chunk);
  // Markup codes take no room.
  for (std::size_t at = copy.find(kBackquote); at != std::string::npos;
       at = copy.find(kBackquote, at)) {
    std::size_t end = at + 1;
    while (end < copy.size()) {
      const std::uint8_t upper = UpCaseChar(static_cast<std::uint8_t>(copy[end]));
      if (!IsArgumentCharacter(upper) && !IsCodeLetter(upper)) break;
      ++end;
    }
    if (end < copy.size() && copy[end] == ':') ++end;
    copy.erase(at, end - at);
  }
  // Text macros take the room of their text, which goes in front. Control
  // bytes in a macro's text count as one character and start nothing here.
  for (const std::uint8_t introducer : {kUserMacro, kSystemMacro}) {
    for (std::size_t at = copy.find(static_cast<char>(introducer)); at != std::string::npos;
         at = copy.find(static_cast<char>(introducer))) {
      const bool hasCode = at + 1 < copy.size();
      const std::uint8_t code = hasCode ? static_cast<std::uint8_t>(copy[at + 1]) : 0;
      copy.erase(at, hasCode ? 2 : 1);
      std::string text = hasCode ? MacroTextForMeasure(door, introducer, code) : std::string();
      for (char& ch : text) {
        if (ch == static_cast<char>(kUserMacro) || ch == static_cast<char>(kSystemMacro)) ch = ' ';
      }
      copy.insert(0, text);
    }
  }
  const std::size_t lineFeed = copy.find('\n');
  if (lineFeed != std::string::npos) copy.resize(lineFeed);
  const std::size_t carriageReturn = copy.find('\r');
  if (carriageReturn != std::string::npos) copy.resize(carriageReturn);
  if (copy.size() > static_cast<std::size_t>(TextScreen::kColumns)) return 1;
  return 41 - static_cast<int>(copy.size() / 2);
}

}  // namespace vorn
