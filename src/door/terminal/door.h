// The door kit's context: it owns the session's and the terminal's records
// and refers to the platform parts, held as one record (door.platform.files
// and so on). It stands in terminal/, beside the state records it gathers;
// the sysop facilities keep their own record, and what sits above the
// terminal (the activity log, the status line) is reached through entries
// filled in from above. Operations are plain functions over it; a test builds
// a fresh Door on fake platform parts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/records/door_session.h"
#include "door/terminal/guard_state.h"
#include "door/terminal/input_state.h"
#include "door/terminal/language_state.h"
#include "door/terminal/output_state.h"
#include "door/terminal/status_line.h"
#include "platform/child_processes.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/screen_mirror.h"
#include "platform/text_screen.h"

namespace vorn {

struct PlatformParts {
  TextScreen& screen;
  Clock& clock;
  Line& line;
  Keyboard& keyboard;
  DosFiles& files;
  const Environment& environment;
  ChildProcesses& children;
  ScreenMirror* mirror = nullptr;  // the host terminal, when there is one
};

class Door {
 public:
  explicit Door(PlatformParts parts) : platform(parts) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  PlatformParts platform;

  // The command line: the program's own path first, as the system reports it.
  std::vector<std::string> arguments;
  // Called by the start-up once it knows whether the caller sits at the local
  // keyboard; main switches the host terminal's keyboard and mirror on for a
  // local session only, since in a remote one standard input and output are
  // the caller's line.
  std::function<void(bool localSession)> onSessionKnown;
  // Gets each line of a message the sysop must see even when nobody watched
  // the local screen (a start-up that failed, a drop file not written back,
  // log lines lost); main writes them to standard error once the terminals
  // have their modes back.
  std::function<void(std::string_view text)> onSysopMessage;

  // The DOS names the door's own settings (vorn.cfg) hold, which the
  // start-up checks for drive letters with those of the BBS's files.
  std::vector<NamedDosName> settingsNames;
  // The caller as a host's drop file describes it, when the program chose one.
  std::optional<HostDropFacts> hostDrop;

  void tellSysop(std::string_view text) {
    if (onSysopMessage) onSysopMessage(text);
  }

  // The activity log belongs to the session, above the terminal: the
  // start-up fills this entry in (InstallActivityLog) before anything
  // runs that logs, and until then a line goes nowhere.
  void (*logLineSink)(Door& door, std::string_view text) = nullptr;
  void writeLogLine(std::string_view text) {
    if (logLineSink != nullptr) logLineSink(*this, text);
  }

  DoorSession session;
  OutputState output;
  DeviceState device;
  InputState input;
  StatusLooks statusLooks;
  InputPacing inputPacing;
  GuardState guard;
  LanguageState language;
  StatusLineState statusLine;
};

}  // namespace vorn
