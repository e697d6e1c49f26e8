// The door start-up: detects the BBS, reads its configuration and the drop
// file into DoorSession, selects the language, opens the caller's line and
// installs the door's text device.
#pragma once

#include <string>

namespace vorn {

class Door;

void StartDoor(Door& door);
void DetectBbs(Door& door);
void ReadRaConfig(Door& door);
void ReadExitInfo(Door& door);
void ReadDorInfo(Door& door);
void OpenFossilPort(Door& door);

}  // namespace vorn
