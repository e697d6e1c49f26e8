// What an ANSI caller sees: the bytes the caller received, drawn by a real
// terminal emulator (libvterm, 80 x 25), read back as a PC text screen and
// shown in the same picture format as ScreenPicture.
//
// A caller's ANSI terminal shows bytes 0x80-0xFF as CP437 glyphs and never
// takes them for C1 controls. libvterm in 8-bit mode does the opposite (0x80-
// 0x9F are C1 controls, 0xA0-0xFE lose their high bit), so each such byte is
// handed to libvterm as the Unicode code point of its CP437 glyph, and each
// cell's code point is mapped back to the CP437 byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

struct VTerm;

namespace vorn::testing {

class VtermScreen {
 public:
  VtermScreen();
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Draws the bytes a caller received (CP437 text and ANSI sequences).
  void feed(std::string_view bytes);
  // Draws UTF-8 text as it is: what the sysop's host terminal receives from
  // the local screen's mirror, which already shows CP437 as Unicode.
  void feedUtf8(std::string_view text);

  // One cell (1-based) as a PC screen holds it: the CP437 byte and the
  // attribute (foreground bits 0-3, background bits 4-6, blink bit 7).
  Cell cell(int column, int row) const;
  int cursorColumn() const;  // 1-based
  int cursorRow() const;     // 1-based

  // The 25 text rows, "--", the 25 attribute rows, as ScreenPicture.
  std::string picture() const;

 private:
  struct VTermDeleter {
    void operator()(VTerm* terminal) const;
  };
  std::unique_ptr<VTerm, VTermDeleter> terminal_;
};

// The picture a fresh 80 x 25 ANSI terminal shows after these bytes.
std::string CallerScreenPicture(std::string_view received);

// The bytes as libvterm (in UTF-8 mode) must be fed them: bytes below 0x80
// as they are, every other byte as the UTF-8 of its CP437 glyph.
std::string Cp437StreamForVterm(std::string_view bytes);
// The CP437 byte of a code point libvterm stored in a cell: ASCII as it is,
// 0 (an empty cell) a blank, any other code point the byte whose glyph it is
// (the control bytes' glyphs included), '?' when no byte has it.
std::uint8_t Cp437FromCodePoint(std::uint32_t codePoint);
// The PC colour (0-7) of an ANSI colour number (0-7).
std::uint8_t PcColourOfAnsi(int ansi);

}  // namespace vorn::testing
