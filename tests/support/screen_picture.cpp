#include "support/screen_picture.h"

#include <cstdio>

#include "platform/cp437.h"

namespace vorn::testing {

namespace {
std::string Run(std::uint8_t attribute, int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X*%d", attribute, count);
  return text;
}
}  // namespace

std::string RowText(const TextScreen& screen, int row) {
  int last = TextScreen::kColumns;
  while (last > 0) {
    const std::uint8_t ch = screen.cell(last, row).character;
    if (ch != ' ' && ch != 0) break;
    --last;
  }
  std::string text;
  for (int column = 1; column <= last; ++column) text += Cp437ToUtf8(screen.cell(column, row).character);
  return text;
}

std::string AttributeRuns(const TextScreen& screen, int row) {
  std::string runs;
  int count = 0;
  std::uint8_t current = screen.cell(1, row).attribute;
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    const std::uint8_t attribute = screen.cell(column, row).attribute;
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

ExpectedScreen::ExpectedScreen(std::uint8_t blankAttribute) {
  for (auto& runs : attributes_) runs = Run(blankAttribute, TextScreen::kColumns);
}

ExpectedScreen& ExpectedScreen::row(int number, std::string_view text, std::string_view attributes) {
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

}  // namespace vorn::testing
