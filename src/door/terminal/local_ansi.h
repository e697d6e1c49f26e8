// The local ANSI interpreter: an ANSI escape sequence in the text reaches the
// caller as ordinary text, and is carried out here on the local screen only.
// Its whole state is OutputState::ansiPending.
#pragma once

#include <cstdint>

namespace vorn {

class Door;
struct AnsiPending;

class LocalAnsi {
 public:
  explicit LocalAnsi(Door& door);
  // Called for ESC and for every character while a sequence is open.
  void feed(std::uint8_t ch);

 private:
  void clearParameters();
  void addDigit(std::uint8_t digit);
  void nextParameter();
  void finish(std::uint8_t final);
  void applyColour(std::uint8_t parameter, std::uint8_t before);
  // Parameter 1 as a count: 1 when no parameter was given.
  int count() const;
  int parameters() const;

  Door& door_;
  AnsiPending& state_;
};

void InterpretLocalAnsi(Door& door, std::uint8_t ch);

}  // namespace vorn
