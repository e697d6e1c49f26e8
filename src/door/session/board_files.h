// Where the door finds the BBS's own files and how it reads them: shared by
// the door's start-up and by the programs that read a board without a
// session (the web page's report, the check before installing), so that all
// of them resolve every file alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/records/bbs_file_open.h"
#include "platform/dos_files.h"

namespace vorn {

class Environment;
struct DoorSession;

// The RA system directory the environment names ($RA), with its separator;
// empty when RA is not set.
std::string RaDirectoryOf(const Environment& environment);

// CONFIG.RA is looked for in the current directory, then in the RA system
// directory; either makes the board a RemoteAccess system.
constexpr std::string_view kConfigRaHere = "Config.Ra";
std::string ConfigRaInSystem(const std::string& raDirectory);
bool ConfigRaPresent(const DosFiles& files, const std::string& raDirectory);

// MODEM.RA, likewise here or in the RA system directory.
constexpr std::string_view kModemRaHere = "Modem.Ra";
std::string ModemRaInSystem(const std::string& raDirectory);

// Reads from the start of the file until the image is full or the file ends;
// the rest of the image keeps its zero bytes. A read error is the run time's
// disk read error. Answers the number of bytes read.
std::size_t ReadImage(DosFile& file, std::span<std::uint8_t> image);

// The session's values from the CONFIG.RA image it holds: the system
// directory, the BBS and sysop names, the log, multi-node and the node
// directory. The version is the caller's to check.
void TakeConfigRa(DoorSession& session);

// The directory of EXITINFO.BBS and DORINFO1.DEF: the current directory on a
// multi-node system, else the RA system directory.
std::string DropFileDirectory(const DoorSession& session);
// An EXITINFO.BBS that --drop-file named is read and written back in its place.
constexpr std::string_view kExitInfoName = "ExitInfo.BBS";
std::string ExitInfoFileName(const DoorSession& session);

// The session's values from the EXITINFO.BBS image it holds (at least
// exit_info::kFieldsRead bytes of it read): a time limit of 0 becomes 1
// minute, and the caller's emulation comes from the user record.
void TakeExitInfo(DoorSession& session);

// The DORINFO file the door reads, and the node its name gives: the file
// --drop-file named, or the file the DORINFO variable names on a board
// without CONFIG.RA (node from its digit, or DORNODE), else DorInfo1.Def in
// the drop-file directory (no node).
struct DorInfoFile {
  std::string name;
  std::optional<std::uint8_t> node;
};
DorInfoFile ChooseDorInfoFile(const Environment& environment, const DoorSession& session);

// USERON.BBS in the RA system directory, and the node of the caller's line in
// it: the last record carrying the caller's name wins; a read error only ends
// the search. Nothing when the file cannot be opened or names no such line.
std::string UserOnFileName(const DoorSession& session);
std::optional<std::uint8_t> NodeInUserOn(const DosFiles& files, const DoorSession& session);

// The DOS names the BBS's environment and CONFIG.RA give the door (the RA
// system directory, the DORINFO file, the message-base, text, node and log
// names), each with where it comes from; empty ones are left out.
std::vector<NamedDosName> BoardDosNames(const Environment& environment, const DoorSession& session);
// The start-up's message for a drive letter VORN_DRIVES does not map.
std::string UnmappedDriveMessage(const UnmappedDrive& drive);

// USERS.BBS and MSGINFO.BBS, in the message-base directory of CONFIG.RA (the
// current directory without one).
std::string UsersFileName(const DoorSession& session);
std::string MessageInfoFileName(const DoorSession& session);

}  // namespace vorn
