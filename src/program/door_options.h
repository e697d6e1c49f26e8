// The door's own options (--help, --version), taken out of its command line
// before the BBS's parameters are looked at.
#pragma once

#include <span>
#include <string>

#include "platform/command_line.h"

namespace vorn {

const ProgramDescription& DoorProgram();

// The door's command line after its name. Its operands are the BBS's
// parameters, in order: the first of them chooses the run.
CommandLine ParseDoorCommandLine(std::span<const std::string> arguments);

}  // namespace vorn
