// The sysop's terminal keys as PC keys. A host terminal sends escape
// sequences for its cursor and function keys and UTF-8 for letters outside
// ASCII; the door expects the PC keyboard's codes: an extended key as byte 0
// and its scan code, text as code-page-437 bytes. Departures a reader might
// not expect: modifier parameters (ESC [ 1 ; 5 A) are ignored, so Ctrl+Up
// reads as Up; sequences the table does not know are dropped rather than
// typed; ESC O alone is Alt+O once the wait after it runs out.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/keyboard.h"

namespace vorn {

struct KeySequenceState {
  enum class Phase {
    kGround,
    kEscape,         // after ESC: a sequence, an Alt+letter or ESC alone
    kCsi,            // after ESC [
    kSs3,            // after ESC O
    kLinuxFunction,  // after ESC [ [ (the Linux console's F1-F5)
    kUtf8,           // inside a UTF-8 character
  };
  Phase phase = Phase::kGround;
  int parameter = 0;          // the first number of a CSI sequence, saturated
  bool anyParameter = false;  // a parameter byte came after ESC [
  bool pastFirst = false;     // a ';' ended the first number
  std::uint32_t codePoint = 0;
  int continuationBytes = 0;  // still expected in the UTF-8 character
};

class KeyTranslator {
 public:
  // Feeds one byte from the terminal; complete keys are appended to `keys`.
  void feed(std::uint8_t byte, std::deque<PcKey>& keys);
  // No byte has come for a while: a pending ESC is the ESC key.
  void timeout(std::deque<PcKey>& keys);
  // A sequence has begun and waits for more bytes or the timeout.
  bool pending() const { return state_.phase != KeySequenceState::Phase::kGround; }

  // How long a lone ESC waits for the rest of a sequence.
  static constexpr int kEscapeWaitMilliseconds = 50;

 private:
  void ground(std::uint8_t byte, std::deque<PcKey>& keys);
  void escape(std::uint8_t byte, std::deque<PcKey>& keys);
  void csi(std::uint8_t byte, std::deque<PcKey>& keys);
  void ss3(std::uint8_t byte, std::deque<PcKey>& keys);
  void linuxFunction(std::uint8_t byte, std::deque<PcKey>& keys);
  void utf8(std::uint8_t byte, std::deque<PcKey>& keys);
  void reset() { state_ = KeySequenceState{}; }

  KeySequenceState state_;
};

}  // namespace vorn
