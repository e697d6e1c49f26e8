// The sysop's facilities behind the hotkeys and the status line on rows 24
// and 25.
#pragma once

#include "door/sysop/sysop_state.h"

namespace vorn {

class Door;

// Fills the hotkey table and installs the status line; part of the door
// kit's start before anything runs. The facilities keep their record in
// sysop, which must outlive the door's use of the hotkeys and the status
// line (the exit procedure still removes the status line).
void InstallHotkeys(Door& door, SysopState& sysop);
// Connects the status line to the input poll, the guard and the exit
// procedure (door/terminal/status_line.h), without the hotkeys.
void InstallStatusLine(Door& door, SysopState& sysop);

}  // namespace vorn
