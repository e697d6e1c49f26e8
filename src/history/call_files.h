// What the screens that read call records straight from the BBS's and the
// mailer's files share: the open and the end test.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_files.h"

namespace vorn {

class Door;

// Opens for reading and writing with a shared lock, as every BBS file is
// read, taken without waiting; a file the sysop made read-only is still
// shown, one another program holds locked is not opened.
OpenResult OpenCallFile(Door& door, const std::string& name);
// Whether the file (named for the log) ends at the position; a file whose
// size cannot be read ends the program with a read error.
bool AtEndOfCallFile(const DosFile& file, const std::string& name, std::int64_t position);

}  // namespace vorn
