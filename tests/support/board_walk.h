// Walking the built door through every menu entry as an ANSI caller, for
// comparing the screens of one set of users on different boards.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/door_process.h"

namespace vorn::testing {

// The text rows of a screen picture, trailing blanks cut.
std::vector<std::string> TextRows(const std::string& picture);
// The rows one under the other, each ended by a line feed.
std::string RowsText(const std::vector<std::string>& rows);

struct Walk {
  std::map<char, std::vector<std::string>> screens;  // '0' the opening screen
  std::string received;
};

// Every screen as the ANSI caller saw it, by its menu key, each page of it
// up to its prompt one after the other: a screen's pages are answered until
// the menu is back. The door is quit at the end.
Walk WalkTheDoor(const DoorProcess::Options& run);

}  // namespace vorn::testing
