// Tests of platform/text_screen.h.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "support/screen_picture.h"

namespace vorn {
namespace {

using testing::AttributeRuns;
using testing::RowText;

// Drives an 80 by 25 text screen with bytes, cursor moves, windows and line operations, then reads
// back its cells, attributes and cursor. Put sends bytes singly, and that path is also the
// yardstick for putTextBefore, which takes a whole run and must leave the same screen. Positions
// count from 1; moveCursor and cursorColumn work within the current window, while cell, setCell
// and absoluteColumn use the whole screen. Tests on the WindowedScreen fixture start from a screen
// full of dots, so that a write outside its small window shows up.
void Put(TextScreen& screen, std::string_view bytes) {
  for (const char byte : bytes) screen.put(static_cast<std::uint8_t>(byte));
}

// A screen with text outside a small window (columns 11-20, rows 5-8), so a
// test sees whether an operation stayed inside it.
class WindowedScreen : public ::testing::Test {
 protected:
  // The dots carry 0x07 and the current attribute becomes 0x1E, so a cell blanked or written by an
  // operation differs from one left alone.
  WindowedScreen() {
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column)
        screen.setCell(column, row, Cell{'.', 0x07});
    }
    // Left, top, right and bottom, both ends included: 10 columns by 4 rows.
    screen.setWindow(Window{11, 5, 20, 8});
    screen.setAttribute(0x1E);
  }
  // ASSERT_EQ returns from this helper alone, so the first wrong cell is reported, not up to 1960
  // of them, and the calling test goes on.
  void expectOutsideUntouched() {
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        if (column >= 11 && column <= 20 && row >= 5 && row <= 8) continue;
        ASSERT_EQ(screen.cell(column, row), (Cell{'.', 0x07})) << column << "," << row;
      }
    }
  }
  // Takes a row of the screen (5 to 8), not of the window, and keeps trailing blanks, so blanked
  // cells can be told from leftover dots.
  std::string windowRow(int row) const {
    std::string text;
    for (int column = 11; column <= 20; ++column)
      text += static_cast<char>(screen.cell(column, row).character);
    return text;
  }

  TextScreen screen;
};

TEST(TextScreenTest, StartsBlankGreyOnBlackWithTheCursorHome) {
  const TextScreen screen;
  EXPECT_EQ(screen.cell(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.cell(80, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.attribute(), 0x07);
}

TEST(TextScreenTest, ControlCharactersActAsTheConsoleDoes) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::string row1;
    std::string row2;
    int column;
    int row;
  };
  // In "LF keeps the column", "ab" leaves the cursor in column 3; LF moves it to row 2 in that
  // column, "cd" fills columns 3 and 4, and the cursor ends in column 5.
  const Case cases[] = {
      {"text advances", "abc", "abc", "", 4, 1},
      {"CR returns to column 1", "abc\rX", "Xbc", "", 2, 1},
      {"LF keeps the column", "ab\ncd", "ab", "  cd", 5, 2},
      {"CR LF", "ab\r\ncd", "ab", "cd", 3, 2},
      {"BS moves left without erasing", "abc\b\bX", "aXc", "", 3, 1},
      {"BS stops at column 1", "\b\bX", "X", "", 2, 1},
      {"BEL stores nothing", "a\ab", "ab", "", 3, 1},
      {"NUL and ESC are ordinary cells", std::string_view("a\0\x1b", 3), std::string("a\0\x1b", 3),
       "", 4, 1},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    int bells = 0;
    screen.onBell = [&bells] { ++bells; };
    Put(screen, c.bytes);
    std::string row1;
    std::string row2;
    for (int column = 1; column <= 10; ++column) {
      row1 += static_cast<char>(screen.cell(column, 1).character);
      row2 += static_cast<char>(screen.cell(column, 2).character);
    }
    // The expected text is padded to the 10 columns read, so the cells after it must be blank as
    // well.
    EXPECT_EQ(row1, (c.row1 + std::string(10, ' ')).substr(0, 10)) << c.name;
    EXPECT_EQ(row2, (c.row2 + std::string(10, ' ')).substr(0, 10)) << c.name;
    EXPECT_EQ(screen.cursorColumn(), c.column) << c.name;
    EXPECT_EQ(screen.cursorRow(), c.row) << c.name;
    // No case holds more than one BEL, so finding one in the bytes means exactly one call of
    // onBell.
    EXPECT_EQ(bells, std::string_view(c.bytes).find('\a') == std::string_view::npos ? 0 : 1)
        << c.name;
  }
}

TEST(TextScreenTest, TextTakesTheCurrentAttribute) {
  TextScreen screen;
  screen.setAttribute(0x0F);
  Put(screen, "ab");
  screen.setAttribute(0x9C);
  Put(screen, "c");
  // Runs read as attribute*length and add up to the 80 columns: 2 + 1 + 77, the last being cells
  // that still have the starting attribute.
  EXPECT_EQ(AttributeRuns(screen, 1), "0F*2 9C*1 07*77");
}

TEST(TextScreenTest, WholeScreenWrapsAndScrolls) {
  TextScreen screen;
  Put(screen, "top\r\n");
  screen.moveCursor(80, 25);
  // Set before the scroll, so that the new bottom row, filled in 0x20, differs from rows still in
  // 0x07.
  screen.setAttribute(0x20);
  Put(screen, "XY");
  // X filled the last cell; the wrap scrolled the screen and Y opened the new row.
  EXPECT_EQ(RowText(screen, 23), "");
  EXPECT_EQ(RowText(screen, 24), std::string(79, ' ') + "X");
  EXPECT_EQ(RowText(screen, 25), "Y");
  EXPECT_EQ(AttributeRuns(screen, 25), "20*80");  // the new row is blank in the current attribute
  EXPECT_EQ(RowText(screen, 1), "");              // "top" scrolled off
  EXPECT_EQ(screen.cursorColumn(), 2);
  EXPECT_EQ(screen.cursorRow(), 25);
}

// After more scrolls than the screen has rows, every row is still where the
// cursor, the direct cells and the line moves find it.
TEST(TextScreenTest, RowsStayInPlaceAfterManyScrolls) {
  TextScreen screen;
  for (int line = 1; line <= 60; ++line) Put(screen, "line " + std::to_string(line) + "\r\n");
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(RowText(screen, row), "line " + std::to_string(36 + row));
  EXPECT_EQ(RowText(screen, 25), "");

  screen.setCell(7, 3, Cell{'*', 0x1F});
  EXPECT_EQ(RowText(screen, 3), "line 3*");
  EXPECT_EQ(screen.cell(7, 3), (Cell{'*', 0x1F}));
  screen.moveCursor(1, 2);
  screen.insertLine();
  EXPECT_EQ(RowText(screen, 2), "");
  EXPECT_EQ(RowText(screen, 4), "line 3*");
  EXPECT_EQ(RowText(screen, 25), "line 60");
  screen.deleteLine();
  EXPECT_EQ(RowText(screen, 3), "line 3*");
  screen.moveCursor(3, 24);
  Put(screen, "NE");
  EXPECT_EQ(RowText(screen, 24), "liNE 60");
  EXPECT_EQ(RowText(screen, 23), "line 59");
}

// A window as wide as the screen but not as tall, as the status line leaves
// it: its rows move up together and the rows above and below stay.
TEST(TextScreenTest, AFullWidthWindowScrollsOnlyItsRows) {
  TextScreen screen;
  Put(screen, "above");
  screen.moveCursor(1, 25);
  Put(screen, "below");
  screen.setWindow(Window{1, 3, 80, 5});
  // Setting the window put the cursor on row 3. Four lines go into three rows, so the last LF
  // scrolls "one" out of the window.
  Put(screen, "one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(RowText(screen, 1), "above");
  EXPECT_EQ(RowText(screen, 3), "two");
  EXPECT_EQ(RowText(screen, 4), "three");
  EXPECT_EQ(RowText(screen, 5), "four");
  EXPECT_EQ(RowText(screen, 6), "");
  EXPECT_EQ(RowText(screen, 25), "below");
}

TEST_F(WindowedScreen, SettingTheWindowHomesTheCursorInsideIt) {
  EXPECT_EQ(screen.absoluteColumn(), 11);
  EXPECT_EQ(screen.absoluteRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
}

TEST_F(WindowedScreen, WrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  // Ten characters fill the first row; the wrap puts "ab" on the next one over the dots, eight of
  // which remain.
  Put(screen, "0123456789ab");
  EXPECT_EQ(windowRow(5), "0123456789");
  EXPECT_EQ(windowRow(6), "ab........");
  Put(screen, "\r\nrow3\r\nrow4\r\nrow5");
  EXPECT_EQ(windowRow(5), "ab........");
  EXPECT_EQ(windowRow(6), "row3......");
  EXPECT_EQ(windowRow(7), "row4......");
  // Spaces rather than dots follow "row5", because the scroll blanked this row before the text was
  // put.
  EXPECT_EQ(windowRow(8), "row5      ");
  EXPECT_EQ(screen.cell(20, 8).attribute, 0x1E);
  EXPECT_EQ(screen.cursorRow(), 4);
  expectOutsideUntouched();
}

TEST_F(WindowedScreen, CursorPositionOutsideTheWindowIsIgnored) {
  screen.moveCursor(3, 2);
  const struct {
    int column;
    int row;
  } outside[] = {{0, 1}, {1, 0}, {11, 1}, {1, 5}, {-3, 2}, {80, 25}};
  // The window is 10 by 4, so column 11 and row 5 are one step too far, and 80,25 is refused
  // although the screen has such a cell.
  for (const auto& position : outside) {
    screen.moveCursor(position.column, position.row);
    EXPECT_EQ(screen.cursorColumn(), 3) << position.column << "," << position.row;
    EXPECT_EQ(screen.cursorRow(), 2) << position.column << "," << position.row;
  }
  screen.moveCursor(10, 4);
  EXPECT_EQ(screen.absoluteColumn(), 20);
  EXPECT_EQ(screen.absoluteRow(), 8);
}

TEST_F(WindowedScreen, InvalidWindowIsIgnored) {
  screen.moveCursor(2, 2);
  // One fault apiece: left edge 0, right edge 81, left beyond right, top beyond bottom, and bottom
  // edge 26.
  for (const Window& bad : {Window{0, 1, 80, 25}, Window{1, 1, 81, 25}, Window{10, 5, 9, 8},
                            Window{1, 9, 80, 8}, Window{1, 1, 80, 26}}) {
    screen.setWindow(bad);
    EXPECT_EQ(screen.window(), (Window{11, 5, 20, 8}));
  }
  // A refused window must not home the cursor either, which is why it was first moved away from
  // 1,1.
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST_F(WindowedScreen, ClearsFillTheWindowInTheCurrentAttribute) {
  screen.clearWindow();
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(windowRow(row), std::string(10, ' '));
  EXPECT_EQ(screen.cell(11, 5).attribute, 0x1E);
  EXPECT_EQ(screen.cell(20, 8).attribute, 0x1E);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  expectOutsideUntouched();

  Put(screen, "abcdefghij");
  screen.moveCursor(4, 1);
  screen.setAttribute(0x40);
  // Window column 4 is screen column 14. Clearing starts at the cursor's own cell and takes 0x40,
  // while column 13 keeps its letter and 0x1E.
  screen.clearToEndOfLine();
  EXPECT_EQ(windowRow(5), "abc       ");
  EXPECT_EQ(screen.cell(14, 5).attribute, 0x40);
  EXPECT_EQ(screen.cell(13, 5).attribute, 0x1E);
  expectOutsideUntouched();
}

TEST_F(WindowedScreen, InsertAndDeleteLineActInsideTheWindow) {
  // No line end follows "four", so the text fills the four rows without scrolling.
  Put(screen, "one\r\ntwo\r\nthree\r\nfour");
  // The cursor stands in the middle of the row to show that insertLine moves whole rows, whatever
  // the column.
  screen.moveCursor(5, 2);
  screen.insertLine();
  EXPECT_EQ(windowRow(5), "one.......");
  EXPECT_EQ(windowRow(6), std::string(10, ' '));
  EXPECT_EQ(windowRow(7), "two.......");
  EXPECT_EQ(windowRow(8), "three.....");  // "four" fell off the window
  EXPECT_EQ(screen.cell(11, 6).attribute, 0x1E);
  expectOutsideUntouched();

  screen.moveCursor(1, 1);
  // Removes "one", so the blank row inserted earlier comes up to the top and a new blank one
  // enters at the bottom.
  screen.deleteLine();
  EXPECT_EQ(windowRow(5), std::string(10, ' '));
  EXPECT_EQ(windowRow(6), "two.......");
  EXPECT_EQ(windowRow(7), "three.....");
  EXPECT_EQ(windowRow(8), std::string(10, ' '));
  expectOutsideUntouched();
}

// A run put at once lands as its bytes put one by one: across the window's
// right edge, with control bytes inside, and scrolling at the bottom; it
// stops before the stop byte and leaves the rest unwritten.
TEST_F(WindowedScreen, TextPutAsOneRunLandsAsItsBytesOneByOne) {
  // The 45 x's outnumber the window's 40 cells, so the window scrolls from any starting column.
  const std::string run =
      std::string("abcdefghijklmnop\rq\x08r\ts\n") + std::string(45, 'x') + "\x07yz";
  const std::string rest = "\x1b[after the stop";
  for (const int startColumn : {1, 9, 10}) {
    SCOPED_TRACE(startColumn);
    // The screen keeps its contents from one start column to the next, so the copy is taken anew
    // here to give both the same cells, attribute and window.
    TextScreen byteByByte = screen;
    byteByByte.moveCursor(startColumn, 3);
    Put(byteByByte, run);
    screen.moveCursor(startColumn, 3);
    const std::string bytes = run + rest;
    // The result counts the bytes taken and leaves out the stop byte, so a caller can go on from
    // there.
    EXPECT_EQ(
        screen.putTextBefore(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0x1b),
        run.size());
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column)
        ASSERT_EQ(screen.cell(column, row), byteByByte.cell(column, row)) << column << "," << row;
    }
    EXPECT_EQ(screen.absoluteColumn(), byteByByte.absoluteColumn());
    EXPECT_EQ(screen.absoluteRow(), byteByByte.absoluteRow());
    expectOutsideUntouched();
  }
}

// On a whole row the text goes into the cells in blocks: a run lands as its
// bytes put one by one wherever in a block it stops, on whichever byte (the
// stop byte, a control byte, 13, the highest one below text), and the cells
// past it keep what they held. Text bytes at and above 0x80, and 14, the
// lowest text byte, are stored like any other.
TEST(TextScreenTest, TextPutInBlocksLandsAsItsBytesOneByOne) {
  constexpr std::uint8_t kStop = 0x1b;
  std::string text;
  // Every third byte is 0x80 or above (index 39 gives 0xF5), some are 14 and the rest start from
  // 'a'. None is the stop byte or lies below 14, so the ender put in later is the one byte that
  // can interrupt the text.
  for (int index = 0; index < 40; ++index)
    text +=
        static_cast<char>(index % 3 == 0 ? 0x80 + index * 3 : (index % 5 == 0 ? 14 : 'a' + index));
  text[7] = static_cast<char>(0xFF);
  for (const char ender : {'\x1b', '\r', '\n', '\x08', '\x07', '\x0b'}) {
    for (std::size_t endsAt = 0; endsAt <= text.size(); ++endsAt) {
      // From column 1 all 40 bytes fit on the row; from 50 just 31 do, and from 80 a single one,
      // with the rest wrapping to row 25.
      for (const int startColumn : {1, 50, 64, 66, 80}) {
        SCOPED_TRACE(::testing::Message() << int{static_cast<unsigned char>(ender)} << " at "
                                          << endsAt << " from column " << startColumn);
        TextScreen screen;
        for (int row = 1; row <= TextScreen::kRows; ++row) {
          // The letters vary by column and the attribute is neither the default nor the one in
          // use, so a cell overwritten past the end of the run is noticed.
          for (int column = 1; column <= TextScreen::kColumns; ++column)
            screen.setCell(column, row, Cell{static_cast<std::uint8_t>('A' + column % 26), 0x21});
        }
        screen.moveCursor(startColumn, 24);
        screen.setAttribute(0x9E);
        // Copied after the cursor and attribute are set, so both screens start out alike.
        TextScreen byteByByte = screen;
        std::string bytes = text.substr(0, endsAt);
        if (endsAt < text.size()) bytes += ender;
        // The ender replaces the byte at endsAt instead of being squeezed in. With endsAt at 40,
        // std::min holds the start at 40, since substr throws for a start beyond the end.
        bytes += text.substr(std::min(endsAt + 1, text.size()));
        bytes += static_cast<char>(kStop);
        bytes += "after";
        // When the ender is the stop byte, this is endsAt; with another ender the run goes on past
        // it and the stop byte is found at 40.
        const std::size_t put = bytes.find(static_cast<char>(kStop));
        Put(byteByByte, bytes.substr(0, put));
        EXPECT_EQ(screen.putTextBefore(
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      kStop),
                  put);
        for (int row = 1; row <= TextScreen::kRows; ++row) {
          for (int column = 1; column <= TextScreen::kColumns; ++column)
            ASSERT_EQ(screen.cell(column, row), byteByByte.cell(column, row))
                << column << "," << row;
        }
        EXPECT_EQ(screen.absoluteColumn(), byteByByte.absoluteColumn());
        EXPECT_EQ(screen.absoluteRow(), byteByByte.absoluteRow());
      }
    }
  }
}

TEST(TextScreenTest, DirectCellsOutsideTheScreenAreIgnored) {
  TextScreen screen;
  screen.setCell(80, 25, Cell{'Z', 0x4F});
  EXPECT_EQ(screen.cell(80, 25), (Cell{'Z', 0x4F}));
  for (const auto& [column, row] :
       {std::pair{0, 1}, std::pair{81, 1}, std::pair{1, 0}, std::pair{1, 26}}) {
    screen.setCell(column, row, Cell{'!', 0x01});
    // Reading outside the screen gives a default Cell, so this alone would not show a write that
    // landed elsewhere.
    EXPECT_EQ(screen.cell(column, row), Cell{}) << column << "," << row;
  }
  // Searches the whole picture, in case column 81 of row 1, say, had ended up as column 1 of row
  // 2.
  EXPECT_EQ(testing::ScreenPicture(screen).find('!'), std::string::npos);
}

}  // namespace
}  // namespace vorn
