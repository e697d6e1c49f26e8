// The definitions of what terminal_mode.h declares.
#include "platform/terminal_mode.h"

#include <unistd.h>

namespace vorn {

// Sets up raw terminal input and output for a descriptor and undoes it: the mode is read and saved
// once, a raw copy is applied, and the saved one is written back when raw mode ends.
void MakeRaw(termios& mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF | IXANY | INPCK);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8 | CREAD;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
}

bool TerminalMode::makeRaw() {
  if (raw_) return true;
  termios mode{};
  if (descriptor_ < 0 || ::tcgetattr(descriptor_, &mode) != 0) return false;
  // A second switch to raw after a restore keeps the first saved mode, and the raw mode is built
  // from it, not from what was just read.
  if (!saved_) saved_ = mode;
  termios rawMode = *saved_;
  MakeRaw(rawMode);
  if (::tcsetattr(descriptor_, TCSANOW, &rawMode) != 0) return false;
  raw_ = true;
  return true;
}

void TerminalMode::restore() {
  if (!raw_ || !saved_) return;
  // TCSANOW: a stalled peer must not hold the door at its exit.
  ::tcsetattr(descriptor_, TCSANOW, &*saved_);
  raw_ = false;
}

}  // namespace vorn
