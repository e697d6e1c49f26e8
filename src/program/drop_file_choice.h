// The drop file the door's start-up takes, chosen before the caller's line
// is made: a DOOR32.SYS that names the caller's telnet socket makes that
// socket the line, as VORN_LINE=fd:N with VORN_TELNET=1 would, unless
// VORN_LINE itself names one.
#pragma once

#include <optional>
#include <string>

#include "board/drop_file_plan.h"
#include "door/records/door_session.h"

namespace vorn {

class Door;
class DosFiles;
class Environment;

struct DoorDropFile {
  DropFilePlan plan;
  std::optional<HostDropFacts> host;
};

DoorDropFile ChooseDoorDropFile(const DosFiles& files, Environment& environment,
                                const std::optional<std::string>& option);

// Gives the door's start-up the chosen file.
void TakeDoorDropFile(const DoorDropFile& chosen, Door& door);

}  // namespace vorn
