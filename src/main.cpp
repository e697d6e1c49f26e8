// The process around the door: builds the platform parts, runs the door, and
// on every way out runs the exit procedure exactly once, gives the terminals
// their modes back and writes the screen dump.
//
// Any code ends the program by throwing ProgramExit or RunTimeError; anything
// else that escapes counts as a run-time error too: 203 (heap overflow) for
// memory that could not be had, 217 (unhandled exception) for the rest.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "door/session/exit_procedure.h"
#include "door/terminal/door.h"
#include "platform/child_processes.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/host_keyboard.h"
#include "platform/host_terminal.h"
#include "platform/keyboard.h"
#include "platform/line_backends.h"
#include "platform/program_dir.h"
#include "platform/screen_dump.h"
#include "platform/signals.h"
#include "platform/text_screen.h"
#include "program/door_options.h"
#include "program/drop_file_choice.h"
#include "program/entry.h"

namespace vorn {
namespace {

constexpr int kHeapOverflow = 203;
constexpr int kUnhandledException = 217;

// The Door holds its keyboard by reference from the start, but the host
// keyboard may only read standard input once the session is known to be
// local: until then, and in every remote session, there is no local key.
// In a local session SIGHUP and SIGTERM end the door as the quit key does,
// with or without a terminal to read keys from.
class SwitchingKeyboard final : public Keyboard {
 public:
  void use(Keyboard& keyboard) { target_ = &keyboard; }
  void markLocal() { local_ = true; }
  bool keyWaiting() override { return target_->keyWaiting(); }
  PcKey readKey() override { return target_->readKey(); }
  bool endOfInput() override { return target_->endOfInput() || (local_ && HangupRequested()); }
  int waitDescriptor() const override { return target_->waitDescriptor(); }
  bool knownKeyWaiting() override { return target_->knownKeyWaiting(); }
  bool knownEndOfInput() override {
    return target_->knownEndOfInput() || (local_ && HangupRequested());
  }

 private:
  NoKeyboard none_;
  Keyboard* target_ = &none_;
  bool local_ = false;
};

// The sysop's terminal, switched on only for a local session whose standard
// output is a terminal; a remote session's standard input and output are the
// caller's line.
struct HostConsole {
  std::unique_ptr<HostTerminal> terminal;
  std::unique_ptr<HostKeyboard> keyboard;

  void switchOn(Door& door, SwitchingKeyboard& doorKeyboard) {
    if (terminal || ::isatty(STDOUT_FILENO) == 0) return;
    terminal = std::make_unique<HostTerminal>();
    keyboard = std::make_unique<HostKeyboard>(*terminal);
    doorKeyboard.use(*keyboard);
    door.platform.mirror = terminal.get();
    door.platform.screen.onBell = [mirror = terminal.get()] { mirror->bell(); };
  }
  // Paints the last local screen (the exit procedure changes it without
  // waiting, so nothing else repaints it) and gives the terminal back.
  void restore(const TextScreen& screen) {
    if (!terminal) return;
    terminal->refresh(screen);
    terminal->restore();
  }
};

// The messages the sysop must see, in UTF-8, after the terminals have their
// modes back: the sysop's terminal then shows them below the door's screen.
void WriteSysopMessages(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += Cp437TextToUtf8(line);
    text += '\n';
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// parameters: the program's name, then the BBS's parameters with the door's
// own options taken out.
int RunProcess(const std::vector<std::string>& parameters,
               const std::optional<std::string>& dropFileOption) {
  InstallSignalHandlers();
  Environment environment = Environment::FromProcess();
  TextScreen screen;
  const std::unique_ptr<Clock> clock = MakeSystemClock(ClockSpeed(environment));
  DosFiles files(environment);
  // The drop file may name the caller's line, so it is chosen first.
  const DoorDropFile dropFile = ChooseDoorDropFile(files, environment, dropFileOption);
  const std::unique_ptr<HostLine> line = MakeLine(environment);
  SwitchingKeyboard keyboard;
  HostConsole console;
  PosixChildProcesses children;

  Door door(PlatformParts{screen, *clock, *line, keyboard, files, environment, children});
  door.arguments = parameters;
  TakeDoorDropFile(dropFile, door);
  door.onSessionKnown = [&](bool localSession) {
    if (!localSession) return;
    keyboard.markLocal();
    console.switchOn(door, keyboard);
  };
  std::vector<std::string> sysopMessages;
  door.onSysopMessage = [&sysopMessages](std::string_view text) {
    sysopMessages.emplace_back(text);
  };
  App app(door);

  int exitCode = 0;
  std::optional<RunTimeError> error;
  try {
    door.session.programDir = ProgramDirectory(environment);
    RunVorn(app);
  } catch (const ProgramExit& exit) {
    exitCode = exit.code;
  } catch (const RunTimeError& failure) {
    exitCode = failure.code;
    error = failure;
  } catch (const std::bad_alloc&) {
    error = RunTimeErrorAt(kHeapOverflow, __FILE__, __LINE__);
    exitCode = error->code;
  } catch (...) {
    error = RunTimeErrorAt(kUnhandledException, __FILE__, __LINE__);
    exitCode = error->code;
  }

  exitCode = DoorExitProcedure(door, exitCode, error);
  console.restore(screen);
  line->restoreTerminal();
  if (const std::optional<std::string> dumpPath = environment.get("VORN_SCREEN_DUMP")) {
    if (!dumpPath->empty() && !WriteScreenDump(screen, *dumpPath)) {
      std::fprintf(stderr, "vorn: the screen dump %s could not be written\n", dumpPath->c_str());
    }
  }
  WriteSysopMessages(sysopMessages);
  return exitCode;
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const vorn::CommandLine line = vorn::ParseDoorCommandLine(arguments);
  if (const std::optional<int> code = vorn::FinishWithoutRunning(vorn::DoorProgram(), line))
    return *code;
  const std::optional<std::string> dropFile = line.value("--drop-file");
  if (dropFile) {
    if (const std::optional<std::string> fault = vorn::DropFileOptionFault(*dropFile))
      return vorn::RefuseArguments(vorn::DoorProgram(), *fault);
  }
  std::vector<std::string> parameters{argc > 0 ? argv[0] : "vorn"};
  parameters.insert(parameters.end(), line.operands.begin(), line.operands.end());
  try {
    return vorn::RunProcess(parameters, dropFile);
  } catch (...) {
    // Only the building of the platform parts can get here.
    std::fputs("vorn: the door could not be set up\n", stderr);
    return vorn::kUnhandledException;
  }
}
