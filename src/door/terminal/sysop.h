// The sysop's facilities behind the hotkeys, the status line on rows 24 and
// 25, and the ^F and ^K text macros.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

class Door;

// Fills the hotkey table; part of the door kit's start before anything runs.
void InstallHotkeys(Door& door);
// F1..F10: page 1..9 of the status line, 10 removes it.
void ShowStatusPage(Door& door, std::uint8_t page);
// Paints the status line again where its fields changed.
void RefreshStatusLine(Door& door);
// The ^K (system) and ^F (user) text macros for a code character.
std::string SystemInformationMacro(Door& door, std::uint8_t code);
std::string UserInformationMacro(Door& door, std::uint8_t code);

}  // namespace vorn
