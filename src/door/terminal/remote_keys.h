// The caller's terminal keys turned into PC keys, one received byte at a time.
// A control key or an ANSI cursor sequence becomes an extended key (byte 0 and
// a scan code); a 0 from the caller starts an extended key of its own. Keys
// are never lost: an escape sequence that is not a cursor key is queued as it
// was received. The whole state is the RemoteKeyState record, so a sequence
// split across polls simply continues.
#pragma once

#include <cstdint>
#include <string>

#include "door/terminal/input_state.h"

namespace vorn {

class RemoteKeyTranslator {
 public:
  RemoteKeyTranslator(RemoteKeyState& state, std::string& keys) : state_(state), keys_(keys) {}

  // Appends what the byte gives to the key queue (possibly nothing yet).
  void feed(std::uint8_t byte);
  // Nothing more came: gives out what is pending (ESC, or ESC and "["); a
  // lone 0 is dropped.
  void timeout();
  // A sequence is open and waits for its next byte.
  bool inSequence() const { return state_.phase != RemoteKeyPhase::kGround; }
  RemoteKeyPhase phase() const { return state_.phase; }

 private:
  void ground(std::uint8_t byte);
  void afterEscape(std::uint8_t byte);
  void afterBracket(std::uint8_t byte);
  void extended(char scanCode);
  void put(std::uint8_t byte) { keys_.push_back(static_cast<char>(byte)); }

  RemoteKeyState& state_;
  std::string& keys_;
};

}  // namespace vorn
