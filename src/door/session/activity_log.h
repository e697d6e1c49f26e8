// The activity log (one line per event, in the BBS's log style) and the
// one-line user-activity file UserDoes.<node>. Every error is swallowed.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

class Door;

void WriteLogLine(Door& door, std::string_view text);
// Makes WriteLogLine the door's log sink, through which the terminal and the
// sysop facilities below and beside the session write their log lines.
void InstallActivityLog(Door& door);
void WriteActivity(Door& door, std::string_view text);
void RemoveActivity(Door& door);
// The host-independent text of one log line without its line end.
std::string FormatLogLine(Door& door, std::string_view text);

}  // namespace vorn
