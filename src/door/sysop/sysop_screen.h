// What the sysop facilities share: keeping the local screen while a facility
// draws over it, reading the sysop's own keys, and the status rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace vorn {

class Door;
struct SysopState;

// The whole local screen: cells, window, cursor and current attribute.
struct SavedScreen {
  std::array<Cell, TextScreen::kColumns * TextScreen::kRows> cells{};
  Window window{};
  int column = 1;  // screen coordinates
  int row = 1;
  std::uint8_t attribute = 7;
};
SavedScreen SaveScreen(const TextScreen& screen);
void RestoreScreen(TextScreen& screen, const SavedScreen& saved);

// Moves the cursor to a screen position inside the new window, clamped to it.
void SetWindowKeepingCursor(TextScreen& screen, const Window& window);

// Keys from the sysop's keyboard only. Keys the caller types meanwhile, and
// local keys queued before the facility began, stay queued for the program.
class LocalKeyReader {
 public:
  explicit LocalKeyReader(Door& door);
  // Waits for the next local key while input keeps being polled.
  PcKey next();

 private:
  Door& door_;
  std::size_t start_;
};

// The two status rows (24 and 25).
constexpr int kFirstStatusRow = 24;
constexpr int kLastUsableRow = 23;
std::uint8_t StatusAttribute(const Door& door);
std::uint8_t ChatMarkerAttribute(const Door& door);
bool StatusLineShown(const Door& door);
// Writes text at a column of a status row as cells, in the attribute.
void PaintCells(Door& door, int column, int row, std::string_view text, std::uint8_t attribute);
// A whole status row: the text padded with blanks to 80 columns.
void PaintStatusRow(Door& door, int row, std::string_view text);
// Paints the page shown again in full; nothing when none is shown.
void RepaintStatusLine(Door& door, SysopState& sysop);
// Rows 24 and 25 blank in light grey on black.
void BlankStatusRows(Door& door);

// A prompt of a facility on the status rows: the rows are kept and the
// refresh leaves them alone until the prompt ends; then the status page is
// painted again, or the rows come back as they were when none is shown (blank
// when the status line was removed meanwhile).
class StatusRowsPrompt {
 public:
  StatusRowsPrompt(Door& door, SysopState& sysop);
  ~StatusRowsPrompt();
  StatusRowsPrompt(const StatusRowsPrompt&) = delete;
  StatusRowsPrompt& operator=(const StatusRowsPrompt&) = delete;
  // Row 24 shows the text, row 25 is blank.
  void show(std::string_view text);

 private:
  Door& door_;
  SysopState& sysop_;
  bool statusLineWasShown_;
  std::array<Cell, 2 * TextScreen::kColumns> saved_{};
};

}  // namespace vorn

namespace vorn {

// Session time stands still while the sysop has the caller's attention.
class TimeFreeze {
 public:
  explicit TimeFreeze(Door& door);
  ~TimeFreeze();
  TimeFreeze(const TimeFreeze&) = delete;
  TimeFreeze& operator=(const TimeFreeze&) = delete;

 private:
  Door& door_;
  bool wasFrozen_;
};

}  // namespace vorn
