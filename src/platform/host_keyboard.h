// The sysop's keyboard in a local session: the terminal the HostTerminal put
// in raw mode, its sequences translated to PC keys. The real-time part (the
// 50 ms wait after a lone ESC) lives here; the translation itself is the
// KeyTranslator's and needs no time.
#pragma once

#include <deque>

#include "platform/key_translator.h"
#include "platform/keyboard.h"

namespace vorn {

class HostTerminal;

class HostKeyboard final : public Keyboard {
 public:
  // Reads the terminal's input descriptor; its mode stays the terminal's.
  explicit HostKeyboard(const HostTerminal& terminal);

  bool keyWaiting() override;
  PcKey readKey() override;
  // The terminal closed or hung up, or SIGHUP/SIGTERM came, and every key
  // read before that has been taken.
  bool endOfInput() override;
  int waitDescriptor() const override { return ended_ ? -1 : input_; }
  bool knownKeyWaiting() override { return !keys_.empty(); }
  bool knownEndOfInput() override;

 private:
  // Reads what the terminal has within `timeout` milliseconds; false when
  // nothing came.
  bool readAvailable(int timeout);

  int input_;
  KeyTranslator translator_;
  std::deque<PcKey> keys_;
  bool ended_ = false;
};

}  // namespace vorn
