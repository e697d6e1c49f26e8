// A BBS file opened where the BBS keeps it: in the current directory, else in
// the RA system directory. The start-up, the language texts and the programs
// that read a board without a session all open the board's files this way.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace vorn {

// A BBS file opened for reading with a shared lock, taken without waiting,
// in the current directory or else in the RA system directory. The name is
// the one that opened, or the last one tried.
struct OpenedBbsFile {
  OpenResult opened;
  std::string name;
};
OpenedBbsFile OpenHereOrInSystem(const DosFiles& files, std::string_view hereName,
                                 const std::string& systemName);

}  // namespace vorn
