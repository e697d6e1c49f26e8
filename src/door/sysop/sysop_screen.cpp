// The definitions of what sysop_screen.h declares.
#include "door/sysop/sysop_screen.h"

#include <algorithm>

#include "door/sysop/sysop_state.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"

namespace vorn {

// Lets a sysop facility borrow the local screen, keyboard and session clock and give them back
// afterwards. SaveScreen and RestoreScreen copy the screen out and in, LocalKeyReader takes local
// keys from the queue the input poll fills, and StatusRowsPrompt and TimeFreeze undo their changes
// in their destructors, so leaving by return or exception also restores them.
SavedScreen SaveScreen(const TextScreen& screen) {
  SavedScreen saved;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      // Positions count from 1 and cells lie row by row: with 80 columns, column 5 of row 2 is
      // index 84.
      saved.cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)] =
          screen.cell(column, row);
    }
  }
  saved.window = screen.window();
  saved.column = screen.absoluteColumn();
  saved.row = screen.absoluteRow();
  saved.attribute = screen.attribute();
  return saved;
}

void RestoreScreen(TextScreen& screen, const SavedScreen& saved) {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      screen.setCell(
          column, row,
          saved.cells[static_cast<std::size_t>((row - 1) * TextScreen::kColumns + column - 1)]);
    }
  }
  screen.setWindow(saved.window);
  // The cursor is saved in screen coordinates but moved relative to the window, so the window must
  // be set first. Screen row 10 in a window whose top is 5 becomes row 6.
  screen.moveCursor(saved.column - saved.window.left + 1, saved.row - saved.window.top + 1);
  screen.setAttribute(saved.attribute);
}

void SetWindowKeepingCursor(TextScreen& screen, const Window& window) {
  // Taken before setWindow, so the new window cannot influence the position read. A cursor on row
  // 25 lands on row 23 when the window ends there.
  const int column = std::clamp(screen.absoluteColumn(), window.left, window.right);
  const int row = std::clamp(screen.absoluteRow(), window.top, window.bottom);
  screen.setWindow(window);
  screen.moveCursor(column - window.left + 1, row - window.top + 1);
}

// Bytes before start_ were queued earlier and are left alone; the reader takes only what follows.
LocalKeyReader::LocalKeyReader(Door& door) : door_(door), start_(door.input.localKeys.size()) {}

PcKey LocalKeyReader::next() {
  std::string& keys = door_.input.localKeys;
  for (;;) {
    // The queue may have shrunk since the last pass. With start_ at 4 and two bytes left, it drops
    // to 2, so the next key is not overlooked.
    start_ = std::min(start_, keys.size());
    if (keys.size() > start_) {
      const auto code = static_cast<std::uint8_t>(keys[start_]);
      if (code != 0) {
        keys.erase(start_, 1);
        return PcKey{code, 0};
      }
      // The poll queues an extended key's two bytes together.
      const std::uint8_t scanCode =
          keys.size() > start_ + 1 ? static_cast<std::uint8_t>(keys[start_ + 1]) : std::uint8_t{0};
      // A zero byte without a usable scan code is removed too, and the wait goes on.
      keys.erase(start_, std::min<std::size_t>(2, keys.size() - start_));
      if (scanCode != 0) return PcKey{0, scanCode};
      continue;
    }
    PollInput(door_);
    // The time slice is given up only when the poll brought no key.
    if (keys.size() <= start_) ReleaseTimeSlice(door_);
  }
}

StatusRowsPrompt::StatusRowsPrompt(Door& door, SysopState& sysop)
    : door_(door), sysop_(sysop), statusLineWasShown_(StatusLineShown(door)) {
  for (int row = 0; row < 2; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      saved_[static_cast<std::size_t>(row * TextScreen::kColumns + column - 1)] =
          door_.platform.screen.cell(column, kFirstStatusRow + row);
    }
  }
  sysop_.statusRowsTaken = true;
}

StatusRowsPrompt::~StatusRowsPrompt() {
  sysop_.statusRowsTaken = false;
  if (StatusLineShown(door_)) {
    RepaintStatusLine(door_, sysop_);
    return;
  }
  // The status line was shown at the start and has since been removed. The saved cells still hold
  // its old page, so putting them back would make it reappear.
  if (statusLineWasShown_) {
    BlankStatusRows(door_);
    return;
  }
  for (int row = 0; row < 2; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      door_.platform.screen.setCell(
          column, kFirstStatusRow + row,
          saved_[static_cast<std::size_t>(row * TextScreen::kColumns + column - 1)]);
    }
  }
}

void StatusRowsPrompt::show(std::string_view text) {
  PaintStatusRow(door_, kFirstStatusRow, text);
  PaintStatusRow(door_, kFirstStatusRow + 1, "");
}

}  // namespace vorn

namespace vorn {

TimeFreeze::TimeFreeze(Door& door) : door_(door), wasFrozen_(door.guard.timeFrozen) {
  door_.guard.timeFrozen = true;
}

// Putting back the earlier value lets freezes nest: when an inner one ends, time stays frozen for
// the outer one.
TimeFreeze::~TimeFreeze() { door_.guard.timeFrozen = wasFrozen_; }

}  // namespace vorn
