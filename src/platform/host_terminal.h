// The local screen on the sysop's terminal in a local session: the input
// terminal in raw mode, code page 437 shown as UTF-8, PC attributes as
// 16-colour SGR (bright foregrounds as the bright colours 90-97, blink as
// SGR 5), and only the cells that changed since the last refresh sent, in one
// write. The terminal's mode is saved once here and given back once; the
// HostKeyboard reads the same terminal and leaves its mode to this class.
#pragma once

#include <unistd.h>

#include <array>
#include <string>

#include "platform/screen_mirror.h"
#include "platform/terminal_mode.h"
#include "platform/text_screen.h"

namespace vorn {

class HostTerminal final : public ScreenMirror {
 public:
  explicit HostTerminal(int input = STDIN_FILENO, int output = STDOUT_FILENO);
  HostTerminal(const HostTerminal&) = delete;
  HostTerminal& operator=(const HostTerminal&) = delete;
  ~HostTerminal() override { restore(); }

  void refresh(const TextScreen& screen) override;
  void bell() override;
  void suspend() override;
  void resume() override;

  // Gives the terminal back for good: plain colours, the cursor below the
  // picture, the mode it had. Only the first call acts, so main may call it
  // on every way out.
  void restore();

  int inputDescriptor() const { return mode_.descriptor(); }

 private:
  void paint(const TextScreen& screen);
  void send(const std::string& bytes);

  TerminalMode mode_;
  int output_;
  std::array<Cell, TextScreen::kColumns * TextScreen::kRows> painted_{};
  bool paintedValid_ = false;  // painted_ is what the terminal shows
  int paintedColumn_ = 0;      // where the cursor was last placed
  int paintedRow_ = 0;
  int shownAttribute_ = -1;  // the colours the terminal is set to, -1 unknown
  bool suspended_ = false;
  bool restored_ = false;
  bool broken_ = false;  // the terminal went away; nothing more is written
  std::string frame_;
};

// The SGR sequence that selects a PC attribute: "\x1b[0;<fg>;<bg>[;5]m".
std::string AttributeSgr(std::uint8_t attribute);

}  // namespace vorn
