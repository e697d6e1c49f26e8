// The sysop's status line on rows 24 and 25, as the rest of the door kit sees
// it: the page shown, which the caller's window and EXITINFO.BBS depend on,
// and the two entries by which the input poll, the guard and the exit
// procedure reach it. The status line itself is one of the sysop facilities,
// which sit above the terminal, keep their own record of what they painted,
// and fill the entries when they are installed; until then no page is ever
// shown.
#pragma once

#include <cstdint>
#include <functional>

namespace vorn {

class Door;

struct StatusLineState {
  static constexpr std::uint8_t kNoStatusLine = 10;
  std::uint8_t mode = kNoStatusLine;  // the page shown, 1 to 9
  std::function<void(Door& door, std::uint8_t page)> showPage;
  std::function<void(Door& door)> refresh;
};

// F1..F10: page 1..9 of the status line, 10 removes it.
void ShowStatusPage(Door& door, std::uint8_t page);
// Paints the status line again where its fields changed.
void RefreshStatusLine(Door& door);

}  // namespace vorn
