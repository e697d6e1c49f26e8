// What the screens that read call records straight from the BBS's and the
// mailer's files share: the open, the end test and the reading ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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
// Reads the file from its start ahead of the list, handing each whole record
// to look, so that the list knows how wide its columns must be before it
// draws its first line; then goes back to the start. Where a record cannot
// be read the reading ahead just stops: the list meets the fault in its turn.
void ReadCallFileAhead(DosFile& file, const std::string& name, std::size_t recordSize,
                       const std::function<void(std::span<const std::uint8_t>)>& look);

}  // namespace vorn
