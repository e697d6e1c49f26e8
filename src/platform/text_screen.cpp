// The definitions of what text_screen.h declares.
#include "platform/text_screen.h"

#include <algorithm>

namespace vorn {

namespace {
// Keeps a cursor and a window over a fixed grid of cells and applies console output to them.
// Cursor and window are held in screen coordinates, so callers' window-relative positions are
// converted on entry. Bytes that the inline path does not take come here, and a line feed on the
// window's bottom row scrolls. Rows are reached through a table of row positions, which lets a
// full-width scroll move table entries instead of cells.
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
}  // namespace

TextScreen::TextScreen() { cells_.fill(Cell{' ', 7}); }

void TextScreen::setWindow(const Window& window) {
  if (window.left < 1 || window.top < 1 || window.right > kColumns || window.bottom > kRows ||
      window.left > window.right || window.top > window.bottom) {
    return;
  }
  window_ = window;
  column_ = window_.left;
  row_ = window_.top;
}

void TextScreen::moveCursor(int column, int row) {
  // With a window starting at column 10, column 1 gives 10 + 1 - 1 = 10.
  const int x = window_.left + column - 1;
  const int y = window_.top + row - 1;
  if (column < 1 || row < 1 || x > window_.right || y > window_.bottom) return;
  column_ = x;
  row_ = y;
}

void TextScreen::putSlowly(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      if (onBell) onBell();
      return;
    case kBackspace:
      if (column_ > window_.left) --column_;
      return;
    case kLineFeed:
      lineFeed();
      return;
    case kCarriageReturn:
      column_ = window_.left;
      return;
    default:
      at(column_, row_) = Cell{byte, attribute_};
      if (column_ < window_.right) {
        ++column_;
      } else {
        // The wrap comes as soon as the last column is filled, not with the next byte, so a
        // character in the bottom right corner scrolls the window at once.
        column_ = window_.left;
        lineFeed();
      }
  }
}

void TextScreen::lineFeed() {
  if (row_ < window_.bottom) {
    ++row_;
  } else {
    scrollUp();
  }
}

void TextScreen::blankRow(int row, int fromColumn) {
  if (fromColumn > window_.right) return;
  // One fill: a cell store could otherwise change where the row lies, and
  // the row would be looked up again for every cell.
  std::fill_n(&at(fromColumn, row), window_.right - fromColumn + 1, Cell{' ', attribute_});
}

void TextScreen::clearWindow() {
  for (int y = window_.top; y <= window_.bottom; ++y) blankRow(y, window_.left);
  column_ = window_.left;
  row_ = window_.top;
}

void TextScreen::clearToEndOfLine() { blankRow(row_, column_); }

void TextScreen::scrollUp() {
  const int width = window_.right - window_.left + 1;
  // Only a full-width window may move whole rows; in a narrower one the cells beside it must stay
  // put. For rows 5 to 25, entries 4 to 24 rotate by one and entry 4 lands at 24.
  if (width == kColumns) {
    // The window's top row becomes its bottom one, blanked below.
    std::rotate(rows_.begin() + (window_.top - 1), rows_.begin() + window_.top,
                rows_.begin() + window_.bottom);
  } else {
    for (int y = window_.top; y < window_.bottom; ++y) {
      std::copy_n(&at(window_.left, y + 1), width, &at(window_.left, y));
    }
  }
  // The bottom row still holds old text here, the former top row or a copy of itself.
  blankRow(window_.bottom, window_.left);
}

void TextScreen::insertLine() {
  // Runs from the bottom up so that each row is copied before it is overwritten; deleteLine runs
  // downward for the same reason.
  for (int y = window_.bottom; y > row_; --y) {
    for (int x = window_.left; x <= window_.right; ++x) at(x, y) = at(x, y - 1);
  }
  blankRow(row_, window_.left);
}

void TextScreen::deleteLine() {
  for (int y = row_; y < window_.bottom; ++y) {
    for (int x = window_.left; x <= window_.right; ++x) at(x, y) = at(x, y + 1);
  }
  blankRow(window_.bottom, window_.left);
}

Cell TextScreen::cell(int column, int row) const {
  if (column < 1 || row < 1 || column > kColumns || row > kRows) return Cell{};
  return at(column, row);
}

void TextScreen::setCell(int column, int row, Cell cell) {
  if (column < 1 || row < 1 || column > kColumns || row > kRows) return;
  at(column, row) = cell;
}

}  // namespace vorn
