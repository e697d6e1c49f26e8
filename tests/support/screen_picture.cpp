// The definitions of what screen_picture.h declares.
#include "support/screen_picture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"

namespace vorn::testing {

namespace {
// Turns screens into text that tests compare as plain strings. A live TextScreen, a dump the door
// wrote and an ExpectedScreen filled in by hand all come out in one format, so a change to its
// trimming, its separator or its runs has to be made in all three. Cells and rows are numbered
// from 1, while the strings and arrays that hold them start at 0.
std::string Run(std::uint8_t attribute, int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X*%d", attribute, count);
  return text;
}
}  // namespace

std::string RowText(const TextScreen& screen, int row) {
  // Zero bytes count as blanks here, but only at the end of the row; one before the last visible
  // character is still converted.
  int last = TextScreen::kColumns;
  while (last > 0) {
    const std::uint8_t character = screen.cell(last, row).character;
    if (character != ' ' && character != 0) break;
    --last;
  }
  std::string text;
  for (int column = 1; column <= last; ++column)
    text += Cp437ToUtf8(screen.cell(column, row).character);
  return text;
}

int LastUsedColumn(const TextScreen& screen) {
  int used = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    // Only a column further right can raise the result, so each row is searched from the right
    // edge down to the best so far.
    for (int column = TextScreen::kColumns; column > used; --column) {
      const std::uint8_t character = screen.cell(column, row).character;
      if (character != ' ' && character != 0) {
        used = column;
        break;
      }
    }
  }
  return used;
}

std::string AttributeRuns(const TextScreen& screen, int row) {
  std::string runs;
  int count = 0;
  std::uint8_t current = screen.cell(1, row).attribute;
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    const std::uint8_t attribute = screen.cell(column, row).attribute;
    // A run is written when the attribute changes, and the last one after the loop, so the counts
    // of a row add up to its full width.
    if (attribute != current) {
      runs += Run(current, count) + " ";
      current = attribute;
      count = 0;
    }
    ++count;
  }
  return runs + Run(current, count);
}

std::string ScreenPicture(const TextScreen& screen) {
  std::string picture;
  for (int row = 1; row <= TextScreen::kRows; ++row) picture += RowText(screen, row) + "\n";
  picture += "--\n";
  for (int row = 1; row <= TextScreen::kRows; ++row) picture += AttributeRuns(screen, row) + "\n";
  return picture;
}

std::string PlacedRow(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    // Pads up to the column, or cuts what already reaches past it, so pieces must come in column
    // order. {1, "ab"} and {5, "c"} give "ab", two blanks and "c". The width is in bytes, so text
    // before another piece should be ASCII.
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

std::string PictureFromScreenDump(const std::string& dump) {
  std::vector<std::string> lines;
  std::size_t position = 0;
  while (position < dump.size()) {
    // Without a final newline find() gives npos, and min() turns that into the end of the dump, so
    // the last line is still taken.
    const std::size_t end = std::min(dump.find('\n', position), dump.size());
    lines.push_back(dump.substr(position, end - position));
    position = end + 1;
  }
  constexpr std::size_t kRows = TextScreen::kRows;
  // 25 + 1 + 25 lines are needed; further ones are ignored.
  if (lines.size() < 2 * kRows + 1) return "";
  std::string picture;
  for (std::size_t row = 0; row < kRows; ++row) {
    std::string text = lines[row];
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    picture += text + "\n";
  }
  picture += "--\n";
  for (std::size_t row = 0; row < kRows; ++row) {
    // The 1 steps over the line between the two halves, whose content is not checked.
    const std::string& hex = lines[kRows + 1 + row];
    if (hex.size() < 2 * TextScreen::kColumns) return "";
    std::string runs;
    int count = 0;
    std::string current = hex.substr(0, 2);
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      // Attributes are compared and copied as text, so the dump must use upper-case hex digits to
      // match what Run() writes.
      const std::string attribute = hex.substr(2 * static_cast<std::size_t>(column), 2);
      if (attribute != current) {
        runs += current + "*" + std::to_string(count) + " ";
        current = attribute;
        count = 0;
      }
      ++count;
    }
    picture += runs + current + "*" + std::to_string(count) + "\n";
  }
  return picture;
}

ExpectedScreen::ExpectedScreen(std::uint8_t blankAttribute) {
  // The texts stay empty, which is also how RowText() shows a blank row.
  for (auto& runs : attributes_) runs = Run(blankAttribute, TextScreen::kColumns);
}

ExpectedScreen& ExpectedScreen::row(int number, std::string_view text,
                                    std::string_view attributes) {
  text_[static_cast<std::size_t>(number - 1)] = std::string(text);
  attributes_[static_cast<std::size_t>(number - 1)] = std::string(attributes);
  return *this;
}

std::string ExpectedScreen::picture() const {
  std::string picture;
  for (const auto& text : text_) picture += text + "\n";
  picture += "--\n";
  for (const auto& runs : attributes_) picture += runs + "\n";
  return picture;
}

bool HasNegativeFigure(std::string_view text) {
  for (std::size_t at = text.find('-'); at != std::string_view::npos; at = text.find('-', at + 1)) {
    // A dash at the very end has no digit after it. In "5 - 9 -3" the first dash is passed over
    // and the second one counts.
    if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') return true;
  }
  return false;
}

}  // namespace vorn::testing
