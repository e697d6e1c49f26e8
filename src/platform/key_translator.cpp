// The definitions of what key_translator.h declares.
#include "platform/key_translator.h"

#include <array>

#include "platform/cp437.h"

namespace vorn {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr int kParameterLimit = 9999;

// Alt + 'a' .. 'z'.
constexpr std::array<std::uint8_t, 26> kAltScan{
    scan::kAltA, scan::kAltB, scan::kAltC, scan::kAltD, scan::kAltE, scan::kAltF, scan::kAltG,
    scan::kAltH, scan::kAltI, scan::kAltJ, scan::kAltK, scan::kAltL, scan::kAltM, scan::kAltN,
    scan::kAltO, scan::kAltP, scan::kAltQ, scan::kAltR, scan::kAltS, scan::kAltT, scan::kAltU,
    scan::kAltV, scan::kAltW, scan::kAltX, scan::kAltY, scan::kAltZ};

struct FinalKey {
  std::uint8_t final;
  std::uint8_t scan;
};

// The final byte of ESC [ ... or ESC O ... that names a key by itself.
constexpr std::array<FinalKey, 10> kFinalKeys{{
    {'A', scan::kUp},
    {'B', scan::kDown},
    {'C', scan::kRight},
    {'D', scan::kLeft},
    {'H', scan::kHome},
    {'F', scan::kEnd},
    {'P', scan::kF1},      // F1 (ESC O P, or ESC [ 1 ; m P with a modifier)
    {'Q', scan::kF1 + 1},  // F2
    {'R', scan::kF1 + 2},  // F3
    {'S', scan::kF1 + 3},  // F4
}};

// The numbers have gaps (F5 is 15, F6 is 17), so they are looked up rather than calculated.
struct TildeKey {
  int number;
  std::uint8_t scan;
};

// ESC [ number ~
constexpr std::array<TildeKey, 18> kTildeKeys{{
    {1, scan::kHome},
    {2, scan::kIns},
    {3, scan::kDel},
    {4, scan::kEnd},
    {5, scan::kPgUp},
    {6, scan::kPgDn},
    {7, scan::kHome},
    {8, scan::kEnd},  // rxvt
    {11, scan::kF1},
    {12, scan::kF1 + 1},
    {13, scan::kF1 + 2},
    {14, scan::kF1 + 3},
    {15, scan::kF1 + 4},
    {17, scan::kF1 + 5},
    {18, scan::kF1 + 6},
    {19, scan::kF1 + 7},
    {20, scan::kF1 + 8},
    {21, scan::kF10},
}};

void Extended(std::deque<PcKey>& keys, std::uint8_t scanCode) {
  keys.push_back(PcKey{0, scanCode});
}
void Plain(std::deque<PcKey>& keys, std::uint8_t code) { keys.push_back(PcKey{code, 0}); }

bool FinalScan(std::uint8_t byte, std::uint8_t& scanCode) {
  for (const FinalKey& key : kFinalKeys) {
    if (key.final == byte) {
      scanCode = key.scan;
      return true;
    }
  }
  return false;
}

// The code-page-437 byte of a character above ASCII, or 0 when it has none.
std::uint8_t Cp437ByteFor(std::uint32_t codePoint) {
  return Cp437ByteOf(static_cast<char32_t>(codePoint)).value_or(0);
}

}  // namespace

void KeyTranslator::feed(std::uint8_t byte, std::deque<PcKey>& keys) {
  switch (state_.phase) {
    case KeySequenceState::Phase::kGround:
      ground(byte, keys);
      return;
    case KeySequenceState::Phase::kEscape:
      escape(byte, keys);
      return;
    case KeySequenceState::Phase::kCsi:
      csi(byte, keys);
      return;
    case KeySequenceState::Phase::kSs3:
      ss3(byte, keys);
      return;
    case KeySequenceState::Phase::kLinuxFunction:
      linuxFunction(byte, keys);
      return;
    case KeySequenceState::Phase::kUtf8:
      utf8(byte, keys);
      return;
  }
}

void KeyTranslator::timeout(std::deque<PcKey>& keys) {
  switch (state_.phase) {
    case KeySequenceState::Phase::kEscape:  // ESC alone
      Plain(keys, kEsc);
      break;
    case KeySequenceState::Phase::kSs3:  // ESC O: Alt+O
      Extended(keys, scan::kAltO);
      break;
    case KeySequenceState::Phase::kCsi:  // ESC [ typed as such
      // Once a parameter has come, as in ESC [ 1 5, this is a cut sequence and types nothing.
      if (!state_.anyParameter) {
        Plain(keys, kEsc);
        Plain(keys, '[');
      }
      break;
    case KeySequenceState::Phase::kGround:
    case KeySequenceState::Phase::kLinuxFunction:
    case KeySequenceState::Phase::kUtf8:  // a cut sequence types nothing
      break;
  }
  reset();
}

void KeyTranslator::ground(std::uint8_t byte, std::deque<PcKey>& keys) {
  if (byte == kEsc) {
    state_.phase = KeySequenceState::Phase::kEscape;
    return;
  }
  // Terminals differ in which of the two bytes their Backspace key sends.
  if (byte == kDelete || byte == kBackspace) return Plain(keys, kBackspace);
  if (byte == kEnter || byte == kLineFeed) return Plain(keys, kEnter);
  if (byte == 0) return;  // a NUL would read as an extended key
  if (byte < 0x80) return Plain(keys, byte);
  // UTF-8 lead bytes; anything else above ASCII is not a character start.
  if (byte >= 0xC2 && byte <= 0xDF) {
    state_.codePoint = byte & 0x1Fu;
    state_.continuationBytes = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_.codePoint = byte & 0x0Fu;
    state_.continuationBytes = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_.codePoint = byte & 0x07u;
    state_.continuationBytes = 3;
  } else {
    // Stray continuation bytes, 0xC0 and 0xC1 (overlong forms only) and 0xF5 upwards (past
    // U+10FFFF) type nothing and leave the phase at ground.
    return;
  }
  state_.phase = KeySequenceState::Phase::kUtf8;
}

void KeyTranslator::escape(std::uint8_t byte, std::deque<PcKey>& keys) {
  if (byte == '[') {
    state_.phase = KeySequenceState::Phase::kCsi;
    return;
  }
  if (byte == 'O') {
    state_.phase = KeySequenceState::Phase::kSs3;
    return;
  }
  if (byte == kEsc) {  // ESC ESC: the first was the ESC key
    // The phase stays kEscape, because the second ESC may start a sequence itself: ESC ESC [ A
    // gives the ESC key and then Up.
    Plain(keys, kEsc);
    return;
  }
  // The reset must come before ground(), which sets a phase only when a new sequence begins;
  // otherwise the next byte would still be read as following ESC.
  reset();
  if (byte >= 'a' && byte <= 'z') return Extended(keys, kAltScan[byte - 'a']);
  // Capitals give the same scan codes as small letters. 'O' does not get this far, since it was
  // taken above as the start of ESC O.
  if (byte >= 'A' && byte <= 'Z') return Extended(keys, kAltScan[byte - 'A']);
  Plain(keys, kEsc);
  ground(byte, keys);
}

void KeyTranslator::csi(std::uint8_t byte, std::deque<PcKey>& keys) {
  // Only a '[' directly after ESC [ counts here; after a parameter it is an unknown final byte and
  // is dropped.
  if (byte == '[' && !state_.anyParameter) {
    state_.phase = KeySequenceState::Phase::kLinuxFunction;
    return;
  }
  if (byte >= '0' && byte <= '9') {
    state_.anyParameter = true;
    // The limit is tested before the digit is added, so the value can reach at most 99999, far
    // from overflowing an int. Later numbers are not collected: ESC [ 3 ; 5 ~ keeps 3 and reads as
    // Del.
    if (!state_.pastFirst && state_.parameter <= kParameterLimit)
      state_.parameter = state_.parameter * 10 + (byte - '0');
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {  // ';', private markers, intermediates
    state_.anyParameter = true;
    if (byte == ';') state_.pastFirst = true;
    return;
  }
  // Copied out first, because reset() clears it.
  const int number = state_.parameter;
  reset();
  // An ESC arriving in mid-sequence comes this way and starts a new sequence.
  if (byte < 0x40 || byte > 0x7E) {  // not a final byte: the sequence is broken off
    ground(byte, keys);
    return;
  }
  std::uint8_t scanCode = 0;
  if (byte == '~') {
    for (const TildeKey& key : kTildeKeys) {
      if (key.number == number) return Extended(keys, key.scan);
    }
    return;
  }
  if (FinalScan(byte, scanCode)) Extended(keys, scanCode);
}

// ESC O P gives F1, while ESC O x gives Alt+O and then x.
void KeyTranslator::ss3(std::uint8_t byte, std::deque<PcKey>& keys) {
  reset();
  std::uint8_t scanCode = 0;
  if (FinalScan(byte, scanCode)) return Extended(keys, scanCode);
  // Not a sequence after all: Alt+O was pressed, then this byte.
  Extended(keys, scan::kAltO);
  ground(byte, keys);
}

void KeyTranslator::linuxFunction(std::uint8_t byte, std::deque<PcKey>& keys) {
  reset();
  // 'C' gives 59 + 2 = 61, the scan code of F3. A byte outside the range is dropped along with the
  // sequence.
  if (byte >= 'A' && byte <= 'E')
    Extended(keys, static_cast<std::uint8_t>(scan::kF1 + (byte - 'A')));
}

void KeyTranslator::utf8(std::uint8_t byte, std::deque<PcKey>& keys) {
  if ((byte & 0xC0) != 0x80) {  // a cut character is dropped
    reset();
    ground(byte, keys);
    return;
  }
  // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9,
  // the letter é.
  state_.codePoint = (state_.codePoint << 6) | (byte & 0x3Fu);
  if (--state_.continuationBytes > 0) return;
  const std::uint8_t code = Cp437ByteFor(state_.codePoint);
  reset();
  // A character that code page 437 lacks, such as the euro sign, types nothing; passing on 0 would
  // make an extended key.
  if (code != 0) Plain(keys, code);
}

}  // namespace vorn
