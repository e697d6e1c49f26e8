// Whole-screen pictures for tests: the 25 text rows (CP437 shown as UTF-8,
// trailing blanks trimmed), a line "--", then the 25 attribute rows as runs of
// "AA*count" in hex, for example "0F*34 03*46".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_screen.h"

namespace vorn::testing {

std::string ScreenPicture(const TextScreen& screen);

// Builds the expected picture: every row blank in one attribute unless set.
class ExpectedScreen {
 public:
  explicit ExpectedScreen(std::uint8_t blankAttribute = 0x07);
  // Row 1..25: its text (UTF-8, as the picture shows it) and attribute runs.
  ExpectedScreen& row(int number, std::string_view text, std::string_view attributes);
  std::string picture() const;

 private:
  std::array<std::string, TextScreen::kRows> text_;
  std::array<std::string, TextScreen::kRows> attributes_;
};

// The runs of one row's attributes, as the picture writes them.
std::string AttributeRuns(const TextScreen& screen, int row);
// A row's text built from pieces placed at their columns (1-based).
std::string PlacedRow(const std::vector<std::pair<int, std::string>>& pieces);

// One row's text, trailing blanks trimmed, CP437 as UTF-8.
std::string RowText(const TextScreen& screen, int row);
// The rightmost column that shows a character on any row; 0 on a blank
// screen. A row the screens draw in full ends before column 80.
int LastUsedColumn(const TextScreen& screen);

// The picture of a screen dump the door wrote (VORN_SCREEN_DUMP: 25 text
// lines, a blank line, 25 lines of 80 hex attributes); "" when malformed.
std::string PictureFromScreenDump(const std::string& dump);

// Whether the text shows a negative figure: a minus sign straight before a
// digit (a range label's " - " has blanks round its dash).
bool HasNegativeFigure(std::string_view text);

}  // namespace vorn::testing
