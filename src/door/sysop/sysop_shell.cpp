// Alt-J: the sysop's shell. The program named by COMSPEC (or SHELL when
// COMSPEC is not set) runs as one program, without a command line of its own,
// with the host terminal handed back in its ordinary mode; the door waits for
// it with session time stopped. Only a door running in a host terminal has a
// sysop at the keyboard to use it.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "door/door.h"
#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/guard.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

constexpr std::uint16_t kTextShellStart = 72;
constexpr std::uint16_t kTextShellEnd = 73;
constexpr int kCannotRun = 127;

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

// Runs the program and waits for it. Like system(), the door itself ignores
// the terminal's interrupt and quit keys meanwhile; the child gets them.
void RunAndWait(const std::string& program) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction savedInterrupt {};
  struct sigaction savedQuit {};
  sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    std::string name = program;
    char* const arguments[] = {name.data(), nullptr};
    execvp(name.c_str(), arguments);
    std::fprintf(stderr, "Unable to run %s\n", name.c_str());
    _exit(kCannotRun);
  }
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
}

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

void RunSysopShell(Door& door) {
  if (door.mirror == nullptr) return;
  const TimeFreeze freeze(door);
  const SavedScreen saved = SaveScreen(door.screen);
  WriteTextLine(door, kTextShellStart);
  {
    const MirrorSuspension suspension(*door.mirror);
    RunAndWait(ShellProgram(door.environment));
  }
  // The time away counts neither as session time nor as the caller idling.
  CountTicks(door);
  door.guard.idleTicks = 0;
  door.guard.idleMark = 0;
  RestoreScreen(door.screen, saved);
  RepaintStatusLine(door);
  door.mirror->refresh(door.screen);
  WriteTextLine(door, kTextShellEnd);
}

}  // namespace vorn
