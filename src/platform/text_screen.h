// The local 80 x 25 PC text screen, held in memory. It behaves like the DOS
// console the door was written for: a window, a cursor counted inside the
// window, a current attribute, console control characters and scrolling.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/text_block.h"

namespace vorn {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};
// Text is stored into the cells as bytes: the character, then the attribute.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, character) == 0);

// A rectangle of the screen, 1-based and inclusive, in screen coordinates.
struct Window {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  bool operator==(const Window&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen();

  // The window; an invalid rectangle is ignored. Setting it homes the cursor.
  void setWindow(const Window& window);
  const Window& window() const { return window_; }

  // Cursor inside the window, 1-based, as the DOS console reports it.
  int cursorColumn() const { return column_ - window_.left + 1; }
  int cursorRow() const { return row_ - window_.top + 1; }
  // Moves the cursor inside the window; a position outside it is ignored.
  void moveCursor(int column, int row);
  // Cursor in screen coordinates.
  int absoluteColumn() const { return column_; }
  int absoluteRow() const { return row_; }

  std::uint8_t attribute() const { return attribute_; }
  void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  // Writes one byte as the console does: CR, LF, BS and BEL act, anything
  // else is stored at the cursor in the current attribute.
  void put(std::uint8_t byte) {
    // Most bytes are text that lands inside the row: stored here, inline.
    if (byte >= kFirstText && column_ < window_.right) {
      at(column_, row_) = Cell{byte, attribute_};
      ++column_;
      return;
    }
    putSlowly(byte);
  }
  // Writes bytes as put does one by one up to the first stop byte, and
  // returns how many it wrote; the text that lands inside a row is stored in
  // one tight loop, which also looks for the stop byte.
  // Measured by BM_OutputPipelineAnsiCaller;
  // TextScreenTest.TextPutInBlocksLandsAsItsBytesOneByOne holds it to put.
  std::size_t putTextBefore(std::span<const std::uint8_t> bytes, std::uint8_t stop) {
    std::size_t index = 0;
    while (index < bytes.size() && bytes[index] != stop) {
      if (bytes[index] < kFirstText || column_ >= window_.right) {
        putSlowly(bytes[index++]);
        continue;
      }
      // put stores a byte while the cursor is left of the window's right edge.
      const std::size_t room = static_cast<std::size_t>(window_.right - column_);
      const std::size_t end = index + std::min(room, bytes.size() - index);
      // The attribute is held in a local: a cell store could otherwise
      // change it, and the loop would load it again for every byte.
      const std::uint8_t attribute = attribute_;
      Cell* cell = &at(column_, row_);
      const std::size_t start = index;
      std::size_t stored = kTextBlockSize;
      while (stored == kTextBlockSize && end - index >= kTextBlockSize) {
        stored = StoreTextBlock(&bytes[index], reinterpret_cast<std::uint8_t*>(cell), attribute,
                                kFirstText, stop);
        index += stored;
        cell += stored;
      }
      if (stored == kTextBlockSize) {  // the row's or the bytes' last few
        while (index < end && bytes[index] >= kFirstText && bytes[index] != stop)
          *cell++ = Cell{bytes[index++], attribute};
      }
      column_ += static_cast<int>(index - start);
    }
    return index;
  }

  void clearWindow();       // blanks in the current attribute, cursor home
  void clearToEndOfLine();  // from the cursor to the window's right edge
  void insertLine();        // at the cursor row, inside the window
  void deleteLine();        // at the cursor row, inside the window
  void scrollUp();          // the window's rows move up one; the last row is blank

  // Direct cell access in screen coordinates (1-based); outside is ignored.
  Cell cell(int column, int row) const;
  void setCell(int column, int row, Cell cell);

  // Rings when a BEL byte is put; empty by default.
  std::function<void()> onBell;

 private:
  Cell& at(int column, int row) { return cells_[rowStart(row) + (column - 1)]; }
  const Cell& at(int column, int row) const { return cells_[rowStart(row) + (column - 1)]; }
  std::size_t rowStart(int row) const {
    return static_cast<std::size_t>(rows_[static_cast<std::size_t>(row - 1)]) * kColumns;
  }
  static constexpr std::array<std::uint8_t, kRows> InOrder() {
    std::array<std::uint8_t, kRows> rows{};
    for (int row = 0; row < kRows; ++row)
      rows[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(row);
    return rows;
  }
  void blankRow(int row, int fromColumn);
  static constexpr std::uint8_t kFirstText = 14;  // above every control byte the console acts on
  void putSlowly(std::uint8_t byte);
  void lineFeed();

  std::array<Cell, kColumns * kRows> cells_{};
  // Where each screen row's cells lie in cells_: a scroll as wide as the
  // screen moves these instead of the cells.
  std::array<std::uint8_t, kRows> rows_ = InOrder();
  Window window_{};
  int column_ = 1;
  int row_ = 1;
  std::uint8_t attribute_ = 7;
};

}  // namespace vorn
