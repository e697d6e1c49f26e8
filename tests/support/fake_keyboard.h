// The sysop's keyboard for tests: a queue of PC keys.
#pragma once

#include <deque>
#include <string_view>

#include "platform/keyboard.h"

namespace vorn::testing {

class FakeKeyboard final : public Keyboard {
 public:
  bool keyWaiting() override {
    ++looks;
    return !keys.empty();
  }
  // Everything here is known without asking: the same answers, uncounted.
  bool knownKeyWaiting() override { return !keys.empty(); }
  bool knownEndOfInput() override { return ended; }
  PcKey readKey() override {
    if (keys.empty()) return {};
    const PcKey key = keys.front();
    keys.pop_front();
    return key;
  }
  bool endOfInput() override { return ended; }

  void type(std::string_view text) {
    for (const char ch : text) keys.push_back(PcKey{static_cast<std::uint8_t>(ch), 0});
  }
  void press(std::uint8_t scanCode) { keys.push_back(PcKey{0, scanCode}); }

  std::deque<PcKey> keys;
  bool ended = false;
  int looks = 0;  // keyWaiting() calls: the looks that would ask the system
};

}  // namespace vorn::testing
