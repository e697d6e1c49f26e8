// The sysop facilities behind the hotkeys that take more than a line: each
// runs inside the input poll with hotkeys off, reading its keys through the
// poll.
#pragma once

#include <string>

namespace vorn {

class Door;
class Environment;
struct SysopState;

// Alt-C: a two-way line chat until the sysop presses ESC.
void SysopChat(Door& door);
// Alt-E: the caller's record on the local screen until a local key.
void ShowCallerRecord(Door& door, SysopState& sysop);
// Alt-J: the sysop's shell, in a host terminal only.
void RunSysopShell(Door& door, SysopState& sysop);
// The program the shell runs: COMSPEC, else SHELL, else /bin/sh.
std::string ShellProgram(const Environment& environment);
// Alt-S: a new security level for the caller.
void ChangeSecurity(Door& door, SysopState& sysop);
// Alt-O: the BBS's paging state in PageStat.RA.
void ChangePaging(Door& door, SysopState& sysop);
// Alt-L: the caller locked out and disconnected.
void LockOutCaller(Door& door);

}  // namespace vorn
