// Terminal operations: each acts on the local screen, the reference for
// cursor and colour, and sends the caller the shortest codes of the caller's
// emulation (AVATAR, ANSI or plain).
#pragma once

#include <cstdint>

namespace vorn {

class Door;

enum class Emulation { kPlain, kAnsi, kAvatar };
Emulation CallerEmulation(const Door& door);

// PC colour number to ANSI colour number and back (its own inverse).
std::uint8_t ColourOrder(std::uint8_t colour);

// The console's colour rules on an attribute. A foreground above 15 sets the
// blink bit with colour mod 16, one at most 15 clears it; the background is
// taken mod 8. The other bits stay.
std::uint8_t WithForeground(std::uint8_t attribute, std::uint8_t colour);
std::uint8_t WithBackground(std::uint8_t attribute, std::uint8_t colour);

void SetForeground(Door& door, std::uint8_t colour);
void SetBackground(Door& door, std::uint8_t colour);
void SetHighIntensity(Door& door);
void SetLowIntensity(Door& door);
void SyncRemoteColour(Door& door);
// Column and row from 1; 0 counts as 1.
void MoveCursor(Door& door, int column, int row);
void ClearScreen(Door& door);
void ClearToEndOfLine(Door& door);
void RepeatChar(Door& door, std::uint8_t ch, int count);
int CursorColumn(const Door& door);
int CursorRow(const Door& door);
void ShowNodeMessages(Door& door);

}  // namespace vorn
