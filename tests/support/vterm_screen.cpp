// The definitions of what vterm_screen.h declares.
#include "support/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/cp437.h"
#include "support/screen_picture.h"

namespace vorn::testing {

namespace {

// The PC numbers its colours blue = 1, red = 4; ANSI red = 1, blue = 4. The
// table is kept here rather than taken from the door, so that the door's
// own colour order is checked against an independent one.
constexpr std::array<std::uint8_t, 8> kPcOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

// A colour as the low three bits of a PC colour, plus whether the terminal
// holds it as one of the bright colours 8-15.
struct PcColour {
  std::uint8_t colour;
  bool bright;
};

PcColour FromVterm(const VTermColor& colour, std::uint8_t defaultColour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
      !VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) {
    // The door never sends 256-colour or RGB codes: show them as the default.
    return {defaultColour, false};
  }
  const int index = colour.indexed.idx;
  return {PcColourOfAnsi(index & 7), index >= 8};
}

}  // namespace

std::uint8_t PcColourOfAnsi(int ansi) { return kPcOfAnsi[static_cast<std::size_t>(ansi & 7)]; }

std::string Cp437StreamForVterm(std::string_view bytes) {
  std::string fed;
  fed.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<std::uint8_t>(byte);
    if (value < 0x80) {
      fed += byte;
    } else {
      fed += Cp437ToUtf8(value);
    }
  }
  return fed;
}

std::uint8_t Cp437FromCodePoint(std::uint32_t codePoint) {
  if (codePoint == 0) return ' ';
  if (codePoint < 0x80) return static_cast<std::uint8_t>(codePoint);
  // From byte 1: the PC's glyphs for the control bytes come back from a
  // host terminal's UTF-8; a caller's control bytes never become cells.
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    if (kCp437ToUnicode[static_cast<std::size_t>(byte)] == codePoint)
      return static_cast<std::uint8_t>(byte);
  }
  return '?';
}

void VtermScreen::VTermDeleter::operator()(VTerm* terminal) const { vterm_free(terminal); }

VtermScreen::VtermScreen() : terminal_(vterm_new(TextScreen::kRows, TextScreen::kColumns)) {
  vterm_set_utf8(terminal_.get(), 1);
  vterm_screen_reset(vterm_obtain_screen(terminal_.get()), 1);
}

VtermScreen::~VtermScreen() = default;

void VtermScreen::feed(std::string_view bytes) { feedUtf8(Cp437StreamForVterm(bytes)); }

// In pieces, as a terminal reads its line: libvterm takes the rest of one
// write as a run of text at once and needs stack in proportion, so a whole
// large screen stream (the count of a million users) in one write overflows it.
void VtermScreen::feedUtf8(std::string_view text) {
  constexpr std::size_t kPieceBytes = 4096;
  while (!text.empty()) {
    const std::size_t piece = std::min(text.size(), kPieceBytes);
    vterm_input_write(terminal_.get(), text.data(), piece);
    text.remove_prefix(piece);
  }
  vterm_screen_flush_damage(vterm_obtain_screen(terminal_.get()));
}

Cell VtermScreen::cell(int column, int row) const {
  VTermScreenCell found{};
  const VTermPos position{row - 1, column - 1};
  if (!vterm_screen_get_cell(vterm_obtain_screen(terminal_.get()), position, &found)) return Cell{};
  PcColour foreground = FromVterm(found.fg, 7);
  PcColour background = FromVterm(found.bg, 0);
  if (found.attrs.reverse) std::swap(foreground, background);
  std::uint8_t attribute = static_cast<std::uint8_t>(foreground.colour | (background.colour << 4));
  if (found.attrs.bold || foreground.bright) attribute |= 0x08;
  if (found.attrs.blink || background.bright) attribute |= 0x80;
  return Cell{Cp437FromCodePoint(found.chars[0]), attribute};
}

int VtermScreen::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return position.col + 1;
}

int VtermScreen::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return position.row + 1;
}

std::string VtermScreen::picture() const {
  // Copied onto a TextScreen so that the picture is drawn by the very code
  // that draws the door's own screen.
  TextScreen copy;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      copy.setCell(column, row, cell(column, row));
  }
  return ScreenPicture(copy);
}

std::string CallerScreenPicture(std::string_view received) {
  VtermScreen terminal;
  terminal.feed(received);
  return terminal.picture();
}

}  // namespace vorn::testing
