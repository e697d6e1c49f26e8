// The markup expander, the middle stage of the output pipeline: backquote
// codes (colour, cursor, repeated characters), the ^F and ^K text macros and
// the single control bytes (wait for Enter, bell, pause). Its whole state is
// the markup fields of OutputState, so a code split across writes continues.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

class Door;

class MarkupExpander {
 public:
  // The text that goes on to the caller and the local screen is appended to
  // text.
  MarkupExpander(Door& door, std::string& text) : door_(door), text_(text) {}
  void feed(std::uint8_t ch);

 private:
  void feedColourCode(std::uint8_t ch);
  void feedTextCode(std::uint8_t ch);
  void feedSystemMacro(std::uint8_t ch);
  void feedUserMacro(std::uint8_t ch);
  void feedMarkup(std::uint8_t ch);
  void feedOrdinary(std::uint8_t ch);
  void giveOutPending();
  void carryOut(std::string_view code);

  Door& door_;
  std::string& text_;
};

// A chunk that begins with "`C:" (either case) is shown centred.
bool StartsCentred(std::string_view chunk);
// The column that centres the visible text of a chunk on an 80-column row.
int CentringColumn(Door& door, std::string_view chunk);

}  // namespace vorn
