// Where the door's own files live.
#pragma once

#include <string>

namespace vorn {

class Environment;

// VORN_DIR when it is set, otherwise the directory of the running executable
// as the kernel reports it; always with a trailing '/'.
std::string ProgramDirectory(const Environment& environment);

// The directory of the running executable as the kernel reports it, with a
// trailing '/'; empty when it cannot be told.
std::string ExecutableDirectory();

}  // namespace vorn
