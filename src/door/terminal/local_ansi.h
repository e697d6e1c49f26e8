// The local ANSI interpreter: an ANSI escape sequence in the text reaches the
// caller as ordinary text, and is carried out here on the local screen only.
// Its whole state is OutputState::ansiPending. Collecting a sequence's bytes
// is inline, since most of a colourful display file is escape sequences; the
// finals act out of line.
#pragma once

#include <algorithm>
#include <cstdint>

#include "door/terminal/output_state.h"

namespace vorn {

class Door;

class LocalAnsi {
 public:
  LocalAnsi(Door& door, AnsiPending& state) : door_(door), state_(state) {}

  // Called for ESC and for every character while a sequence is open.
  void feed(std::uint8_t ch) {
    if (state_.escape) {
      // The bytes of an open sequence, most often first.
      if (ch >= '0' && ch <= '9') {
        addDigit(static_cast<std::uint8_t>(ch - '0'));
      } else if (ch == ';') {
        nextParameter();
      } else if (ch == kEscape) {
        startSequence();
      } else if (ch == '[') {
        state_.bracket = true;
        clearParameters();
      } else {
        state_.escape = false;
        finish(ch);
      }
    } else if (ch == kEscape) {
      startSequence();
    }
  }

 private:
  static constexpr std::uint8_t kEscape = 27;
  static constexpr int kParameterLimit = 255;
  static constexpr std::uint8_t kMaxParameters = 100;
  static constexpr std::uint8_t kOverflow = kMaxParameters + 1;  // the count once more were given

  void startSequence() {
    state_.escape = true;
    state_.bracket = false;
    clearParameters();
  }
  // Only the parameters counted so far can be other than 0.
  void clearParameters() {
    std::fill_n(state_.parameters.begin(), parameters(), std::uint8_t{0});
    state_.count = 0;
  }
  void addDigit(std::uint8_t digit) {
    if (state_.count == 0) state_.count = 1;
    if (state_.count > kMaxParameters) return;
    std::uint8_t& parameter = state_.parameters[state_.count - 1];
    const int value = parameter * 10 + digit;
    if (value > kParameterLimit) {
      state_.escape = false;  // a number above 255 ends the sequence unheard
      return;
    }
    parameter = static_cast<std::uint8_t>(value);
  }
  void nextParameter() {
    if (state_.count == 0) state_.count = 1;
    if (state_.count < kOverflow) ++state_.count;
  }
  int parameters() const { return std::min(state_.count, kMaxParameters); }
  // Parameter 1 as a count: 1 when no parameter was given.
  int count() const { return state_.count == 0 ? 1 : state_.parameters[0]; }
  void finish(std::uint8_t final);
  void applyColour(std::uint8_t parameter, std::uint8_t before);

  Door& door_;
  AnsiPending& state_;
};

void InterpretLocalAnsi(Door& door, std::uint8_t ch);

}  // namespace vorn
