// The definitions of what board_walk.h declares.
#include "support/board_walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>

#include "support/sample_board.h"
#include "support/vterm_screen.h"

namespace vorn::testing {

using namespace std::chrono_literals;

namespace {

const std::string kAnsiClear = "\x1b[2J";

}  // namespace

std::vector<std::string> TextRows(const std::string& picture) {
  std::vector<std::string> rows;
  std::istringstream lines(picture);
  std::string line;
  // Only the first 25 lines, the rows of the screen, are taken; whatever the picture holds after
  // them is dropped.
  while (rows.size() < 25 && std::getline(lines, line)) {
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

std::string RowsText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

Walk WalkTheDoor(const DoorProcess::Options& run) {
  DoorProcess door(run);
  Walk walk;
  // Rows are appended, so the pages of one screen follow each other under its key.
  const auto capture = [&](char key) {
    const std::vector<std::string> rows = TextRows(CallerScreenPicture(door.received()));
    walk.screens[key].insert(walk.screens[key].end(), rows.begin(), rows.end());
  };
  // The position after the first of the prompt and the menu's end to arrive,
  // and whether it was the prompt; npos when neither came.
  const auto nextStop = [&](std::size_t from, bool& prompt) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t atPrompt = door.received().find(kPrompt, from);
      const std::size_t atMenu = door.received().find(kMenuEnd, from);
      if (atPrompt != std::string::npos || atMenu != std::string::npos) {
        // npos is the largest value, so a text that has not arrived counts as the later one.
        prompt = atPrompt < atMenu;
        return prompt ? atPrompt + kPrompt.size() : atMenu + kMenuEnd.size();
      }
      door.drain(20ms, 100ms);
    }
    return std::string::npos;
  };
  bool prompt = false;
  // Each search starts behind the last match, so an answered prompt is not found again in the
  // bytes, which keep growing.
  std::size_t from = nextStop(0, prompt);
  EXPECT_TRUE(from != std::string::npos && prompt) << "no opening screen";
  capture('0');
  door.send("\r");
  from = nextStop(from, prompt);
  for (const char key : std::string("123456789abcd")) {
    // A key is pressed only with the menu showing; otherwise it could answer a prompt, and the
    // later screens would be filed under wrong keys.
    if (from == std::string::npos || prompt) {
      ADD_FAILURE() << "no menu before key " << key;
      break;
    }
    EXPECT_TRUE(PressMenuKey(door, key, from, kAnsiClear)) << "key " << key;
    // Answers each page's prompt until the menu's end comes first or nothing arrives within five
    // seconds.
    while ((from = nextStop(from, prompt)) != std::string::npos && prompt) {
      capture(key);
      door.send("\r");
    }
  }
  EXPECT_TRUE(PressMenuKey(door, 'q', from, kAnsiClear));
  EXPECT_TRUE(door.waitFor("Thank your SysOp for using VORN", 5s, from));
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
  walk.received = door.received();
  return walk;
}

}  // namespace vorn::testing
