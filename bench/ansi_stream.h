// A deterministic stream shaped like a sysop's ANSI display files: CP437 text
// and box drawing, frequent colour changes, cursor positioning, clears to end
// of line and line ends. It holds no byte of the door's own codes (backquote,
// ^A ^F ^G ^K ^L ^V ^W ^Y ^Z), so every byte reaches the caller as it is.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace vorn::bench {

// A small generator, so every run measures the same bytes.
class Generator {
 public:
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint32_t below(std::uint32_t limit) { return next() % limit; }

 private:
  std::uint32_t state_ = 0x5eed;
};

inline std::string Sgr(Generator& random) {
  static constexpr std::string_view kForms[] = {"0;", "1;", "0;1;", "", "5;"};
  std::string sequence = "\x1b[";
  sequence += kForms[random.below(5)];
  sequence += "3" + std::to_string(random.below(8));
  if (random.below(3) == 0) sequence += ";4" + std::to_string(random.below(8));
  return sequence + "m";
}

// Words of letters and digits, runs of box drawing and shading (0xB0 to
// 0xDF), and a few other high characters.
inline char TextByte(Generator& random) {
  static constexpr std::string_view kText =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;!?-()[]/'\"";
  const std::uint32_t kind = random.below(10);
  if (kind < 6) return kText[random.below(static_cast<std::uint32_t>(kText.size()))];
  if (kind < 9) return static_cast<char>(0xB0 + random.below(0x30));
  return static_cast<char>(0xE0 + random.below(0x1F));
}

// Exactly size bytes of display-file text.
inline std::string AnsiDisplayStream(std::size_t size) {
  Generator random;
  std::string bytes;
  bytes.reserve(size + 256);
  while (bytes.size() < size) {
    // One screen line: sometimes placed, a few colour runs, sometimes
    // cleared to its end, then a line end.
    if (random.below(4) == 0) {
      bytes += "\x1b[" + std::to_string(1 + random.below(24)) + ";" +
               std::to_string(1 + random.below(70)) + "H";
    }
    const std::uint32_t runs = 1 + random.below(6);
    for (std::uint32_t run = 0; run < runs; ++run) {
      bytes += Sgr(random);
      const std::uint32_t length = 3 + random.below(14);
      for (std::uint32_t i = 0; i < length; ++i) bytes += TextByte(random);
    }
    if (random.below(5) == 0) bytes += "\x1b[K";
    bytes += "\r\n";
  }
  bytes.resize(size);
  return bytes;
}

// The same kind of display file with the door's own codes in it, as sysops
// write them: colour, foreground and background, intensity, cursor and
// repeat codes after a backquote, doubled backquotes, and the ^K colour and
// clear codes and the ^G bell. None of them waits, hangs up or is AVATAR,
// and the text around them has no ESC, so every code acts for an ANSI
// caller. Exactly size bytes, cut only between a code and the text.
inline std::string CodedDisplayStream(std::size_t size) {
  static constexpr std::string_view kCodes[] = {
      "`a14:", "`a31:",  "`f11:",    "`b1:", "`h:",     "`l:",    "`x5:",
      "`y+1:", "`g1,2:", "`d196,6:", "``",   "\x0b[1F", "\x0b\\", "\x07"};
  Generator random;
  std::string bytes;
  bytes.reserve(size + 256);
  while (bytes.size() < size) {
    const std::uint32_t runs = 1 + random.below(6);
    for (std::uint32_t run = 0; run < runs; ++run) {
      bytes += kCodes[random.below(std::size(kCodes))];
      const std::uint32_t length = 3 + random.below(14);
      for (std::uint32_t i = 0; i < length; ++i) bytes += TextByte(random);
    }
    bytes += "\r\n";
  }
  // Cut after the last line end that fits: no code is left open.
  bytes.resize(size);
  const std::size_t lineEnd = bytes.rfind("\r\n");
  bytes.resize(lineEnd == std::string::npos ? 0 : lineEnd + 2);
  bytes.resize(size, ' ');
  return bytes;
}

}  // namespace vorn::bench
