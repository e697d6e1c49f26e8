// Colour, cursor moves, clearing and repeated characters on both screens:
// each acts on the local screen, the reference for cursor and colour, and
// sends the caller the shortest codes of the caller's emulation (AVATAR, ANSI
// or plain).
#pragma once

#include <cstdint>

namespace vorn {

class Door;

enum class Emulation { kPlain, kAnsi, kAvatar };
Emulation CallerEmulation(const Door& door);

// PC colour number to ANSI colour number and back (its own inverse).
constexpr std::uint8_t ColourOrder(std::uint8_t colour) {
  constexpr std::uint8_t kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[colour & 0x07];
}

// The console's colour rules on an attribute. A foreground above 15 sets the
// blink bit with colour mod 16, one at most 15 clears it; the background is
// taken mod 8. The other bits stay.
constexpr std::uint8_t WithForeground(std::uint8_t attribute, std::uint8_t colour) {
  const auto kept = static_cast<std::uint8_t>(attribute & 0x70);
  if (colour <= 15) return static_cast<std::uint8_t>(kept | colour);
  return static_cast<std::uint8_t>(kept | (colour & 0x0F) | 0x80);
}
constexpr std::uint8_t WithBackground(std::uint8_t attribute, std::uint8_t colour) {
  return static_cast<std::uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
}

void SetForeground(Door& door, std::uint8_t colour);
// What a markup attribute code does: the local screen takes the attribute
// when the caller's terminal shows colour codes, then the caller's terminal
// is brought to the screen's colour.
void SetMarkupAttribute(Door& door, std::uint8_t attribute);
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

}  // namespace vorn
