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

#include <algorithm>

#include "door/terminal/cp437_text.h"
#include "platform/text_screen.h"

namespace vorn {

namespace {

constexpr char kBackquote = '`';

constexpr std::uint8_t kWaitForEnter = 1;  // ^A
constexpr std::uint8_t kUserMacro = 6;     // ^F
constexpr std::uint8_t kBell = 7;          // ^G
constexpr std::uint8_t kSystemMacro = 11;  // ^K
constexpr std::uint8_t kPause = 23;        // ^W
constexpr std::uint8_t kEndOfFile = 26;    // ^Z

static_assert(MarkupExpander::kTriggers == std::array<std::uint8_t, 6>{kWaitForEnter, kUserMacro,
                                                                       kBell, kSystemMacro, kPause,
                                                                       kEndOfFile});
static_assert(MarkupExpander::kCodeStart == kBackquote);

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

CursorTarget Target(std::string_view argument) {
  const bool relative = !argument.empty() && (argument.front() == '+' || argument.front() == '-');
  return {relative ? CursorTarget::Kind::kRelative : CursorTarget::Kind::kAbsolute,
          ToInteger(argument)};
}

// A macro's text without its effects: the codes that act give no text.
std::string MacroTextForMeasure(const MacroText& macroText, std::uint8_t introducer,
                                std::uint8_t code) {
  if (introducer == kUserMacro) return macroText(MacroIntroducer::kUserInformation, code);
  const std::uint8_t upper = UpCaseChar(code);
  if (upper == '[' || upper == ']' || upper == '\\' || upper == 'X') return {};
  return macroText(MacroIntroducer::kSystemInformation, upper);
}

}  // namespace

// An absolute value, or a relative one added to the position, at least 1;
// either taken as a byte.
int CursorTarget::resolve(int current) const {
  switch (kind) {
    case Kind::kKeep:
      return current;
    case Kind::kAbsolute:
      return AsByte(value);
    case Kind::kRelative: {
      const std::int64_t moved = static_cast<std::int64_t>(current) + value;
      return AsByte(moved < 1 ? 1 : static_cast<std::int32_t>(moved & 0x7FFFFFFF));
    }
  }
  return current;
}

void MarkupExpander::act(MarkupOp op, std::uint8_t value, int number) {
  MarkupAction action;
  action.op = op;
  action.value = value;
  action.number = number;
  sink_.action(action);
}

void MarkupExpander::feed(std::uint8_t ch) {
  if (!state_.colourCode.empty()) return feedColourCode(ch);
  if (!state_.textCode.empty()) return feedTextCode(ch);
  if (state_.macro == MacroIntroducer::kSystemInformation) return feedSystemMacro(ch);
  if (state_.macro == MacroIntroducer::kUserInformation) return feedUserMacro(ch);
  if (codesEnabled_ && (ch == kBackquote || !state_.code.empty())) return feedCode(ch);
  feedOrdinary(ch);
}

void MarkupExpander::feedColourCode(std::uint8_t ch) {
  std::string& pending = state_.colourCode;
  pending.push_back(static_cast<char>(UpCaseChar(ch)));
  if (pending.size() < MarkupState::kColourCodeLength) return;
  const std::uint8_t attribute = HexToByte(std::string_view(pending).substr(1));
  pending.clear();
  act(MarkupOp::kColour, attribute);
}

void MarkupExpander::feedTextCode(std::uint8_t ch) {
  std::string& pending = state_.textCode;
  pending.push_back(static_cast<char>(UpCaseChar(ch)));
  if (pending.size() < MarkupState::kTextCodeLength) return;
  const std::int32_t number = ToInteger(std::string_view(pending).substr(1));
  pending.clear();
  if (number >= 0) act(MarkupOp::kLanguageText, 0, static_cast<std::uint16_t>(number));
}

void MarkupExpander::feedSystemMacro(std::uint8_t ch) {
  state_.macro = MacroIntroducer::kNone;
  const std::uint8_t code = UpCaseChar(ch);
  switch (code) {
    case '[':  // colour: two hex digits follow
      state_.colourCode = "[";
      return;
    case ']':  // language text: three digits follow
      state_.textCode = "]";
      return;
    case '\\':
      act(MarkupOp::kClearToEndOfLine);
      return;
    case 'X':  // hang up; the guard ends the session on the lost carrier
      act(MarkupOp::kHangUp);
      return;
    default:
      act(MarkupOp::kSystemMacro, code);
  }
}

void MarkupExpander::feedUserMacro(std::uint8_t ch) {
  state_.macro = MacroIntroducer::kNone;
  act(MarkupOp::kUserMacro, ch);
}

void MarkupExpander::feedCode(std::uint8_t ch) {
  std::string& pending = state_.code;
  if (!IsCodeCharacter(UpCaseChar(ch))) {
    // Not a code after all: shown as typed.
    pending.push_back(static_cast<char>(ch));
    const std::string typed = std::move(pending);
    pending.clear();
    return text(typed);
  }
  if (pending.size() < MarkupState::kCodeCapacity) pending.push_back(static_cast<char>(ch));
  if (pending.size() == 2 && !IsCodeLetter(UpCaseChar(static_cast<std::uint8_t>(pending[1])))) {
    const std::string typed = pending[1] == kBackquote ? std::string(1, kBackquote) : pending;
    pending.clear();
    return text(typed);
  }
  if (pending.size() > 2 && !IsArgumentCharacter(static_cast<std::uint8_t>(pending.back())) &&
      pending.back() != ':') {
    const std::string typed = std::move(pending);
    pending.clear();
    return text(typed);
  }
  if (ch != ':') return;
  std::string code = pending.substr(1);
  if (code.back() == ':') code.pop_back();
  pending.clear();
  carryOut(code);
}

std::size_t MarkupExpander::WholeCodeLength(std::string_view bytes) {
  if (bytes.size() < 3 || bytes[0] != kBackquote) return 0;
  const auto letter = static_cast<std::uint8_t>(bytes[1]);
  if (letter >= 0x80 || !IsCodeLetter(UpCaseChar(letter))) return 0;
  const std::size_t most = std::min(bytes.size(), MarkupState::kCodeCapacity);
  for (std::size_t at = 2; at < most; ++at) {
    const auto ch = static_cast<std::uint8_t>(bytes[at]);
    if (ch == ':') return at + 1;
    if (!IsArgumentCharacter(ch)) return 0;
  }
  return 0;
}

void MarkupExpander::feedWholeCode(std::string_view code) {
  carryOut(code.substr(1, code.size() - 2));
}

void MarkupExpander::carryOut(std::string_view code) {
  if (code.empty()) return;
  const std::uint8_t letter = UpCaseChar(static_cast<std::uint8_t>(code.front()));
  const std::string_view argument = code.substr(1);
  const std::size_t comma = argument.find(',');
  MarkupAction action;
  switch (letter) {
    case 'A':
      return act(MarkupOp::kAttribute, AsByte(ToInteger(argument)));
    case 'F':
      return act(MarkupOp::kForeground, AsByte(ToInteger(argument)));
    case 'B':
      return act(MarkupOp::kBackground, AsByte(ToInteger(argument)));
    case 'H':
      return act(MarkupOp::kHighIntensity);
    case 'L':
      return act(MarkupOp::kLowIntensity);
    case 'X':  // column
      action.column = Target(argument);
      break;
    case 'Y':  // row
      action.row = Target(argument);
      break;
    case 'G':  // column and row
      if (comma == std::string_view::npos) return;
      action.column = Target(argument.substr(0, comma));
      action.row = Target(argument.substr(comma + 1));
      break;
    case 'D':  // character code and count
      if (comma == std::string_view::npos) return;
      return act(MarkupOp::kRepeatChar, AsByte(ToInteger(argument.substr(0, comma))),
                 AsByte(ToInteger(argument.substr(comma + 1))));
    default:  // "C" acts only at the start of a chunk
      return;
  }
  action.op = MarkupOp::kMoveCursor;
  sink_.action(action);
}

void MarkupExpander::feedOrdinary(std::uint8_t ch) {
  switch (ch) {
    case kWaitForEnter:
      return act(MarkupOp::kWaitForEnter);
    case kUserMacro:
      state_.macro = MacroIntroducer::kUserInformation;
      return;
    case kBell:
      return act(MarkupOp::kBell);
    case kSystemMacro:
      state_.macro = MacroIntroducer::kSystemInformation;
      return;
    case kPause:
      return act(MarkupOp::kPause);
    case kEndOfFile:
      return;
    default: {
      const char byte = static_cast<char>(ch);
      text(std::string_view(&byte, 1));
    }
  }
}

bool StartsCentred(std::string_view chunk) {
  return chunk.size() >= 3 && chunk[0] == kBackquote &&
         UpCaseChar(static_cast<std::uint8_t>(chunk[1])) == 'C' && chunk[2] == ':';
}

int CentringColumn(std::string_view chunk, const MacroText& macroText) {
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
      std::string text = hasCode ? MacroTextForMeasure(macroText, introducer, code) : std::string();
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
