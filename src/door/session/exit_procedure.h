// The exit procedure: run exactly once on every way out, it hands the line
// and the drop file back to the BBS.
#pragma once

#include <optional>

#include "door/records/program_exit.h"

namespace vorn {

class Door;

// Runs the procedure and answers the exit code the program ends with: the
// given one, or 101 when EXITINFO.BBS was not written back (refused or a
// write error) on an otherwise clean end. Never throws.
int DoorExitProcedure(Door& door, int exitCode, const std::optional<RunTimeError>& error);
// Writes EXITINFO.BBS back; throws ProgramExit{101} after its message when
// the file cannot be opened, the disk write error when writing fails.
void WriteBackExitInfo(Door& door);

}  // namespace vorn
