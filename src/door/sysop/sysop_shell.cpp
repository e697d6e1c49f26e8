// Alt-J: the sysop's shell. The program named by COMSPEC (or SHELL when
// COMSPEC is not set) runs as one program, without a command line of its own,
// with the host terminal handed back in its ordinary mode; the door waits for
// it with session time stopped; its exit status is of no concern to the door.
// Only a door running in a host terminal has a sysop at the keyboard to use
// it.
#include <string>

#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

constexpr std::uint16_t kTextShellStart = 72;
constexpr std::uint16_t kTextShellEnd = 73;

// The host terminal goes back to the child for exactly as long as it runs.
class MirrorSuspension {
 public:
  explicit MirrorSuspension(ScreenMirror& mirror) : mirror_(mirror) { mirror_.suspend(); }
  ~MirrorSuspension() { mirror_.resume(); }
  MirrorSuspension(const MirrorSuspension&) = delete;
  MirrorSuspension& operator=(const MirrorSuspension&) = delete;

 private:
  ScreenMirror& mirror_;
};

void WriteTextLine(Door& door, std::uint16_t number) {
  const std::string text = GetText(door, number);
  if (!text.empty()) WriteLine(door, text);
}

}  // namespace

std::string ShellProgram(const Environment& environment) {
  for (const std::string_view name : {"COMSPEC", "SHELL"}) {
    const std::string program = environment.value(name);
    if (!program.empty()) return program;
  }
  return "/bin/sh";
}

void RunSysopShell(Door& door, SysopState& sysop) {
  if (door.platform.mirror == nullptr) return;
  const TimeFreeze freeze(door);
  const SavedScreen saved = SaveScreen(door.platform.screen);
  WriteTextLine(door, kTextShellStart);
  BeforeWaiting(door);
  {
    const MirrorSuspension suspension(*door.platform.mirror);
    door.platform.children.run(ShellProgram(door.platform.environment), {});
  }
  // The time away counts neither as session time nor as the caller idling.
  CountTicks(door.guard, door.platform.clock.ticks());
  door.guard.idleTicks = 0;
  door.guard.idleMark = 0;
  RestoreScreen(door.platform.screen, saved);
  RepaintStatusLine(door, sysop);
  door.platform.mirror->refresh(door.platform.screen);
  WriteTextLine(door, kTextShellEnd);
}

}  // namespace vorn
