// The door start-up: detects the BBS, reads its configuration and the drop
// file into DoorSession, selects the language, opens the caller's line and
// installs the door's text device.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

class Door;

// What the drop files told about the caller's session.
struct SessionFacts {
  bool ansi = false;
  bool avatar = false;
  std::uint16_t speed = 0;   // bps; 0 for a caller at the local keyboard
  std::uint8_t comPort = 0;  // 1 for COM1; 0 when no DORINFO file named one
  std::uint8_t nodeNumber = 1;
};

void StartDoor(Door& door);
// The door counts as started from here on: the local screen and the caller's
// colour are light grey and the screen is cleared, so that what the start-up
// reports next stands on a clean screen.
void OpenSessionScreen(Door& door);
// The start-up once the facts are read: the session takes them, main learns
// whether the caller is local, the caller's line is opened, the door's text
// device is installed and the guard runs for the first time with its hooks.
void BeginSession(Door& door, const SessionFacts& facts);
void DetectBbs(Door& door);
void ReadRaConfig(Door& door);
// Every DOS name the board's files and the door's settings give must have its
// drive letter mapped: an unmapped one ends the start-up, naming it.
void CheckDriveLetters(Door& door);
void ReadExitInfo(Door& door);
void ReadDorInfo(Door& door);
void OpenFossilPort(Door& door);

}  // namespace vorn
