// A terminal's mode, saved once and given back on every way out. Raw mode is
// what a door needs on a terminal: no echo, no line editing, no CR or LF
// translation, no signals from control keys, no flow control, 8-bit clean.
#pragma once

#include <termios.h>

#include <optional>

namespace vorn {

// Turns a terminal mode into raw mode, leaving the speed as it is.
// Hardware flow control (RTS/CTS) is left as the BBS set it: a modem needs it.
void MakeRaw(termios& mode);

class TerminalMode {
 public:
  explicit TerminalMode(int descriptor) : descriptor_(descriptor) {}
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;
  ~TerminalMode() { restore(); }

  // Saves the mode the first time and switches to raw; false when the
  // descriptor is no terminal.
  bool makeRaw();
  // Puts the saved mode back when raw mode is on; does nothing otherwise, so
  // every exit path may call it. makeRaw() may switch to raw again later.
  void restore();
  bool raw() const { return raw_; }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
  std::optional<termios> saved_;
  bool raw_ = false;
};

}  // namespace vorn
