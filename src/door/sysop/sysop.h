// The sysop's facilities behind the hotkeys and the status line on rows 24
// and 25.
#pragma once

namespace vorn {

class Door;

// Fills the hotkey table and installs the status line; part of the door
// kit's start before anything runs.
void InstallHotkeys(Door& door);
// Connects the status line to the input poll, the guard and the exit
// procedure (door/terminal/status_line.h), without the hotkeys.
void InstallStatusLine(Door& door);

}  // namespace vorn
