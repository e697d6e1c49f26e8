// Which drop file describes the caller: one plan the door, vorn-check and
// vorn-report all take. A file --drop-file names wins; otherwise a board with
// CONFIG.RA, or with DORINFO set, keeps RemoteAccess's rules (EXITINFO.BBS in
// the drop-file directory, or the DORINFO file); otherwise a host's drop file
// in the current directory, in any letter case, in the order of
// kHostDropFiles (DOOR32.SYS, then DOOR.SYS).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/host_drop_files.h"
#include "door/records/door_session.h"
#include "platform/command_line.h"

namespace vorn {

class DosFiles;
class Environment;

inline constexpr OptionSpec kDropFileOptionSpec{
    "--drop-file", "PATH",
    "the drop file the BBS wrote for the caller: EXITINFO.BBS, DORINFOn.DEF, DOOR32.SYS or "
    "DOOR.SYS, told apart by its name in any letter case; without it RemoteAccess's rules "
    "(CONFIG.RA, RA, DORINFO) choose, and then DOOR32.SYS or DOOR.SYS in the current directory"};

struct DropFilePlan {
  DropFileKind kind = DropFileKind::kNone;
  // The file's name as it is opened: the --drop-file path or the one found
  // here; empty where RemoteAccess's rules find the file themselves.
  std::string name;
  std::string reason;  // why this one, for vorn-check
  bool named() const { return !name.empty(); }
};

// The kind a drop file's name gives; nothing for any other name.
std::optional<DropFileKind> DropFileKindOfName(std::string_view path);

// The refusal of a --drop-file value, or nothing when its name is a drop file's.
std::optional<std::string> DropFileOptionFault(std::string_view path);

DropFilePlan ChooseDropFile(const DosFiles& files, const Environment& environment,
                            const std::optional<std::string>& option);

// Puts a plan's file into the session, where the board's own rules read it.
void NameDropFile(const DropFilePlan& plan, DoorSession& session);

// A host's drop file (DOOR32.SYS or DOOR.SYS) as the plan names it: its
// fields in the door's ranges, or the DOS error of its open.
struct HostDropRead {
  std::optional<HostDropFacts> facts;
  HostDropFile fields;  // as read, for vorn-check
  int openError = 0;
  bool openLocked = false;
};
HostDropRead ReadHostDrop(const DosFiles& files, const DropFilePlan& plan);

// A DOOR32.SYS of comm type 2 with a handle above 2: the descriptor of the
// caller's telnet socket, which the BBS passed.
std::optional<int> TelnetSocketOf(const HostDropFile& drop);

}  // namespace vorn
