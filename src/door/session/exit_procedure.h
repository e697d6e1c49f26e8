// The exit procedure: run exactly once on every way out, it hands the line
// and the drop file back to the BBS.
#pragma once

#include <optional>

#include "door/session/program_exit.h"

namespace vorn {

class Door;

// Runs the procedure and answers the exit code the program ends with: the
// given one, or 0 when EXITINFO.BBS could not be opened for the write-back,
// or 101 when writing it back failed on an otherwise clean end. Never throws.
int DoorExitProcedure(Door& door, int exitCode, const std::optional<RunTimeError>& error);
// Writes EXITINFO.BBS back; throws ProgramExit{0} after its message when the
// file cannot be opened.
void WriteBackExitInfo(Door& door);

}  // namespace vorn
