// Where the local screen is shown besides memory: the host terminal in a
// local session. The door calls refresh() at most 60 times a second while
// output runs, and before every wait.
#pragma once

namespace vorn {

class TextScreen;

class ScreenMirror {
 public:
  virtual ~ScreenMirror() = default;
  virtual void refresh(const TextScreen& screen) = 0;
  virtual void bell() = 0;
  // Hands the host terminal to a child program in its ordinary (cooked) mode,
  // and takes it back afterwards; resume() repaints the whole screen next.
  virtual void suspend() {}
  virtual void resume() {}
};

}  // namespace vorn
