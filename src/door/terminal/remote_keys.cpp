// The definitions of what remote_keys.h declares.
#include "door/terminal/remote_keys.h"

#include <array>

namespace vorn {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBracket = '[';

struct KeyMapping {
  std::uint8_t received;
  char scanCode;
};

// Control keys of the caller's terminal with a PC extended key of their own.
constexpr std::array kControlKeys{
    KeyMapping{1, 's'},    // ^A  Ctrl+Left
    KeyMapping{3, 'Q'},    // ^C  PgDn
    KeyMapping{6, 't'},    // ^F  Ctrl+Right
    KeyMapping{7, 'S'},    // ^G  Del
    KeyMapping{18, 'I'},   // ^R  PgUp
    KeyMapping{22, 'R'},   // ^V  Ins
    KeyMapping{127, 'S'},  // DEL Del
};

// The final byte of ESC [ x for the six cursor keys.
constexpr std::array kCursorKeys{
    KeyMapping{'A', 'H'},  // Up
    KeyMapping{'B', 'P'},  // Down
    KeyMapping{'C', 'M'},  // Right
    KeyMapping{'D', 'K'},  // Left
    KeyMapping{'H', 'G'},  // Home
    KeyMapping{'K', 'O'},  // End
};

template <std::size_t N>
const KeyMapping* Find(const std::array<KeyMapping, N>& table, std::uint8_t byte) {
  for (const KeyMapping& mapping : table) {
    if (mapping.received == byte) return &mapping;
  }
  return nullptr;
}

}  // namespace

void RemoteKeyTranslator::feed(std::uint8_t byte) {
  switch (state_.phase) {
    case RemoteKeyPhase::kGround:
      ground(byte);
      return;
    case RemoteKeyPhase::kAfterZero:
      state_.phase = RemoteKeyPhase::kGround;
      put(0);
      put(byte);
      return;
    case RemoteKeyPhase::kAfterEscape:
      afterEscape(byte);
      return;
    case RemoteKeyPhase::kAfterBracket:
      afterBracket(byte);
      return;
  }
}

void RemoteKeyTranslator::timeout() {
  switch (state_.phase) {
    case RemoteKeyPhase::kGround:
    case RemoteKeyPhase::kAfterZero:  // a 0 without its scan code means nothing
      break;
    case RemoteKeyPhase::kAfterEscape:
      put(kEscape);
      break;
    case RemoteKeyPhase::kAfterBracket:
      put(kEscape);
      put(kBracket);
      break;
  }
  state_.phase = RemoteKeyPhase::kGround;
}

void RemoteKeyTranslator::ground(std::uint8_t byte) {
  if (byte == 0) {
    state_.phase = RemoteKeyPhase::kAfterZero;
  } else if (byte == kEscape) {
    state_.phase = RemoteKeyPhase::kAfterEscape;
  } else if (const KeyMapping* mapping = Find(kControlKeys, byte)) {
    extended(mapping->scanCode);
  } else {
    put(byte);
  }
}

void RemoteKeyTranslator::afterEscape(std::uint8_t byte) {
  if (byte == kBracket) {
    state_.phase = RemoteKeyPhase::kAfterBracket;
    return;
  }
  state_.phase = RemoteKeyPhase::kGround;
  put(kEscape);
  put(byte);
}

void RemoteKeyTranslator::afterBracket(std::uint8_t byte) {
  state_.phase = RemoteKeyPhase::kGround;
  if (const KeyMapping* mapping = Find(kCursorKeys, byte)) {
    extended(mapping->scanCode);
    return;
  }
  put(kEscape);
  put(kBracket);
  put(byte);
}

void RemoteKeyTranslator::extended(char scanCode) {
  put(0);
  put(static_cast<std::uint8_t>(scanCode));
}

}  // namespace vorn
