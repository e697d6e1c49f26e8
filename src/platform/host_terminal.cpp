// The definitions of what host_terminal.h declares.
#include "platform/host_terminal.h"

#include <poll.h>

#include <cerrno>

#include "platform/cp437.h"

namespace vorn {

namespace {

// PC colour numbers (blue is 1, red 4) to ANSI colour numbers (red is 1, blue 4).
constexpr std::array<int, 8> kAnsiColour{0, 4, 2, 6, 1, 5, 3, 7};
// This limits each wait for room, not the whole frame, so a slow terminal that keeps taking some
// bytes is not given up.
constexpr int kWriteWaitMilliseconds = 1000;

// Both numbers count from 1 and the row goes first: column 5, row 3 gives ESC [ 3 ; 5 H.
void AppendCursor(std::string& out, int column, int row) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

// Attribute 0x9E gives "\x1b[0;93;44;5m": foreground 14 is 90 + 3, background 1 is 40 + 4, and the
// top bit adds blink. The leading 0 clears a blink left by the attribute before.
std::string AttributeSgr(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string(foreground < 8 ? 30 + kAnsiColour[foreground]
                                       : 90 + kAnsiColour[foreground - 8]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

HostTerminal::HostTerminal(int input, int output) : mode_(input), output_(output) {
  mode_.makeRaw();
}

void HostTerminal::refresh(const TextScreen& screen) {
  if (suspended_ || restored_ || broken_) return;
  paint(screen);
}

void HostTerminal::paint(const TextScreen& screen) {
  frame_.clear();
  // Position 0 matches no cell and -1 no attribute, so the first cell sent gets its own cursor
  // move and colours.
  if (!paintedValid_) {
    frame_ += "\x1b[0m\x1b[H\x1b[2J";
    paintedColumn_ = paintedRow_ = 0;
    shownAttribute_ = -1;
  }
  // Where the terminal's cursor is while painting; 0 when unknown (after the
  // last column the terminal may or may not have wrapped).
  int cursorColumn = paintedColumn_;
  int cursorRow = paintedRow_;
  int& attribute = shownAttribute_;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell cell = screen.cell(column, row);
      Cell& shown =
          painted_[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + (column - 1))];
      // While paintedValid_ is false, painted_ may hold a picture that is no longer on the
      // terminal, so every cell is sent, even an equal one.
      if (paintedValid_ && shown == cell) continue;
      // A run of changed cells in one row needs only one move, since each character printed
      // advances the cursor.
      if (cursorColumn != column || cursorRow != row) AppendCursor(frame_, column, row);
      if (attribute != cell.attribute) {
        frame_ += AttributeSgr(cell.attribute);
        attribute = cell.attribute;
      }
      frame_ += Cp437ToUtf8(cell.character);
      shown = cell;
      cursorRow = row;
      cursorColumn = column < TextScreen::kColumns ? column + 1 : 0;
    }
  }
  const int column = screen.absoluteColumn();
  const int row = screen.absoluteRow();
  // With no cell changed and the cursor unmoved, frame_ stays empty and nothing is written.
  if (column != cursorColumn || row != cursorRow) AppendCursor(frame_, column, row);
  paintedColumn_ = column;
  paintedRow_ = row;
  paintedValid_ = true;
  if (!frame_.empty()) send(frame_);
}

void HostTerminal::bell() {
  if (!suspended_ && !restored_ && !broken_) send("\a");
}

void HostTerminal::suspend() {
  if (suspended_ || restored_) return;
  if (!broken_) send("\x1b[0m\x1b[H\x1b[2J");
  mode_.restore();
  suspended_ = true;
  // The terminal's contents are unknown from here on, so the first refresh after resume() clears
  // and repaints it all.
  paintedValid_ = false;
}

void HostTerminal::resume() {
  if (!suspended_ || restored_) return;
  mode_.makeRaw();
  suspended_ = false;
  paintedValid_ = false;
}

void HostTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  // After suspend() paintedValid_ is false, so no farewell is written over a screen already handed
  // back.
  if (paintedValid_ && !broken_) {
    std::string goodbye = "\x1b[0m";
    AppendCursor(goodbye, 1, TextScreen::kRows);
    goodbye += "\r\n";
    send(goodbye);
  }
  mode_.restore();
}

// One write(2) for the whole frame; a short write is continued, a terminal
// that stops taking output for a second or goes away ends the mirroring.
void HostTerminal::send(const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(output_, bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{output_, POLLOUT, 0};
      // A descriptor in error also counts as ready; the next write() then fails with the real
      // errno.
      if (::poll(&writable, 1, kWriteWaitMilliseconds) > 0) continue;
    }
    // Nothing resets this: later refreshes and bells do nothing, but restore() still gives the
    // mode back.
    broken_ = true;
    return;
  }
}

}  // namespace vorn
