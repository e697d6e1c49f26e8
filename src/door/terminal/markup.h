// The markup expander, the middle stage of the output pipeline: backquote
// codes (colour, cursor, repeated characters), the ^F and ^K text macros and
// the single control bytes (wait for Enter, bell, pause). Text goes on to its
// sink; each code is reported as one MarkupAction, which the output device
// carries out once the expander has returned. Its whole state is one
// MarkupState, so a code split across writes continues.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

enum class MacroIntroducer : std::uint8_t {
  kNone,
  kUserInformation /* ^F */,
  kSystemInformation /* ^K */
};

// The codes begun so far.
struct MarkupState {
  static constexpr std::size_t kCodeCapacity = 10;
  static constexpr std::size_t kColourCodeLength = 3;  // "[" and two hex digits
  static constexpr std::size_t kTextCodeLength = 4;    // "]" and three digits
  std::string code;                                    // a backquote code, backquote first
  MacroIntroducer macro = MacroIntroducer::kNone;
  std::string colourCode;  // after ^K[
  std::string textCode;    // after ^K]
  bool idle() const {
    return code.empty() && macro == MacroIntroducer::kNone && colourCode.empty() &&
           textCode.empty();
  }
};

enum class MarkupOp : std::uint8_t {
  kColour,            // ^K[ two hex digits: the attribute, for every caller
  kAttribute,         // `A: the attribute, for callers who see colour
  kForeground,        // `F
  kBackground,        // `B
  kHighIntensity,     // `H
  kLowIntensity,      // `L
  kMoveCursor,        // `X `Y `G
  kRepeatChar,        // `D character, count
  kClearToEndOfLine,  // ^K backslash
  kHangUp,            // ^K X
  kLanguageText,      // ^K] three digits
  kUserMacro,         // ^F code
  kSystemMacro,       // ^K code, upper-cased
  kWaitForEnter,      // ^A
  kBell,              // ^G, for the caller only
  kPause,             // ^W
};

// A column or row of a cursor code: kept, or a byte given absolute or
// relative to the cursor.
struct CursorTarget {
  enum class Kind : std::uint8_t { kKeep, kAbsolute, kRelative };
  Kind kind = Kind::kKeep;
  std::int32_t value = 0;
  // The position it names from the current one.
  int resolve(int current) const;
};

struct MarkupAction {
  MarkupOp op = MarkupOp::kColour;
  std::uint8_t value = 0;  // attribute, colour, character or macro code
  int number = 0;          // repeat count, language text number
  CursorTarget column;
  CursorTarget row;
};

class MarkupSink {
 public:
  // Text for the caller and the local screen.
  virtual void text(std::string_view bytes) = 0;
  virtual void action(const MarkupAction& action) = 0;

 protected:
  ~MarkupSink() = default;
};

class MarkupExpander {
 public:
  // The control bytes that act while no code is open: ^A ^F ^G ^K ^W ^Z.
  static constexpr std::array<std::uint8_t, 6> kTriggers{1, 6, 7, 11, 23, 26};
  // Begins a code while codes are enabled.
  static constexpr std::uint8_t kCodeStart = '`';

  MarkupExpander(MarkupState& state, bool codesEnabled, MarkupSink& sink)
      : state_(state), codesEnabled_(codesEnabled), sink_(sink) {}
  void feed(std::uint8_t ch);

  // The length of the whole backquote code that begins bytes (the
  // backquote, an ASCII code letter, argument characters and the colon, all
  // of it kept), or 0. Fed with no code open, such a code only acts at its
  // colon, so the output device hands it over in one piece.
  static std::size_t WholeCodeLength(std::string_view bytes);
  // Acts as feeding the bytes of a whole code one by one does while no code
  // is open and codes are enabled.
  void feedWholeCode(std::string_view code);

 private:
  void feedColourCode(std::uint8_t ch);
  void feedTextCode(std::uint8_t ch);
  void feedSystemMacro(std::uint8_t ch);
  void feedUserMacro(std::uint8_t ch);
  void feedCode(std::uint8_t ch);
  void feedOrdinary(std::uint8_t ch);
  void carryOut(std::string_view code);
  void text(std::string_view bytes) { sink_.text(bytes); }
  void act(MarkupOp op, std::uint8_t value = 0, int number = 0);

  MarkupState& state_;
  bool codesEnabled_;
  MarkupSink& sink_;
};

// A chunk that begins with "`C:" (either case) is shown centred.
bool StartsCentred(std::string_view chunk);
// The text of a ^F or ^K macro code, as the device finds it.
using MacroText = std::function<std::string(MacroIntroducer, std::uint8_t code)>;
// The column that centres the visible text of a chunk on an 80-column row.
int CentringColumn(std::string_view chunk, const MacroText& macroText);

}  // namespace vorn
