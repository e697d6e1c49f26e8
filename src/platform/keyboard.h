// The sysop's local keyboard, reporting keys as the PC keyboard does: an
// ordinary key as its byte, an extended key as byte 0 with its scan code.
#pragma once

#include <cstdint>

namespace vorn {

struct PcKey {
  std::uint8_t code = 0;  // 0 for an extended key
  std::uint8_t scan = 0;  // the scan code of an extended key
  bool extended() const { return code == 0; }
  bool operator==(const PcKey&) const = default;
};

namespace scan {
constexpr std::uint8_t kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21,
                       kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25, kAltA = 30, kAltS = 31,
                       kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35, kAltJ = 36, kAltK = 37,
                       kAltL = 38, kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48,
                       kAltN = 49, kAltM = 50;
constexpr std::uint8_t kF1 = 59, kF10 = 68;
constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool keyWaiting() = 0;
  // Takes the next key; called only when keyWaiting() answered true.
  virtual PcKey readKey() = 0;
  // The keyboard's input has ended (its terminal closed); a local session
  // then ends as the quit hotkey ends it.
  virtual bool endOfInput() { return false; }
  virtual int waitDescriptor() const { return -1; }
  // The same answers from what the keyboard has read already, without asking
  // the system; the door asks the system once a tick while output runs.
  virtual bool knownKeyWaiting() { return keyWaiting(); }
  virtual bool knownEndOfInput() { return endOfInput(); }
};

// A keyboard that never has a key: the door without a local terminal.
class NoKeyboard final : public Keyboard {
 public:
  bool keyWaiting() override { return false; }
  PcKey readKey() override { return {}; }
};

}  // namespace vorn
