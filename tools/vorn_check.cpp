// vorn-check: run with the environment and in the directory the BBS will
// use, it resolves every file the door reads as the door does, prints one
// line a file with what it read, then warnings and errors, and exits 0 when
// the door would start and show its screens, 1 otherwise. It writes nothing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "board/board_option.h"
#include "board/drop_file_plan.h"
#include "check/board_check.h"
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/program_dir.h"
#include "platform/signals.h"

namespace {

constexpr std::array<std::string_view, 1> kUsage{{"[--board=KIND:DIR] [--drop-file=PATH]"}};

// The same two specs stand in vorn-report's option table, so a change to either one shows in both
// tools.
constexpr std::array<vorn::OptionSpec, 2> kOptions{
    {vorn::kBoardOptionSpec, vorn::kDropFileOptionSpec}};

constexpr std::string_view kAbout =
    "Checks a board before the door is installed on it. Run it as the BBS will run the door: in "
    "the node's directory, with the same environment (RA, DORINFO, DORNODE, VORN_DIR, "
    "VORN_DRIVES). It finds every file the door reads the way the door does and prints one line "
    "a file with what it read, then a line for each warning and error, and last whether the door "
    "would start and show its screens.\n\n"
    "It opens every file for reading only, taking at most a shared lock without waiting, and "
    "writes nothing.";

// These codes are main's own results: 1 comes from a failed write as well as from a door that
// would not run, so a script cannot tell the two apart by the code alone.
constexpr std::string_view kExitStatus =
    "0  the door would start and show its screens\n"
    "1  the door would stop at an error shown, or this report could not be written\n"
    "2  the arguments were wrong";

// Parsing, the early finish and every refusal in main take this one description, so a new option
// belongs in kOptions and in kUsage.
const vorn::ProgramDescription kProgram{
    .name = "vorn-check",
    .version = vorn::kVornVersion,
    .usage = kUsage,
    .about = kAbout,
    .options = kOptions,
    .exitStatus = kExitStatus,
};

}  // namespace

int main(int argc, char** argv) {
  vorn::InstallToolSignalHandlers();
  // The program name is skipped. With argc 0 the minimum is 0 and the range is empty, where argv +
  // 1 would start past its end.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const vorn::CommandLine line = vorn::ParseCommandLine(kProgram, arguments);
  // A code here means the run is already over; the operands and options below are looked at only
  // when there is none.
  if (const auto code = vorn::FinishWithoutRunning(kProgram, line)) return *code;
  if (!line.operands.empty()) {
    return vorn::RefuseArguments(
        kProgram, "takes no file names (the environment names the board), not " + line.operands[0]);
  }
  // Without --board this default choice goes to CheckBoard as it is.
  vorn::BoardChoice board;
  if (const auto value = line.value("--board")) {
    std::string error;
    const std::optional<vorn::BoardChoice> choice = vorn::ParseBoardValue(*value, error);
    if (!choice) return vorn::RefuseArguments(kProgram, error);
    board = *choice;
  }
  const std::optional<std::string> dropFile = line.value("--drop-file");
  // The test gives a text when something is wrong with the value and nothing when it is accepted,
  // the reverse of ParseBoardValue, where nothing means refusal.
  if (dropFile) {
    if (const std::optional<std::string> fault = vorn::DropFileOptionFault(*dropFile))
      return vorn::RefuseArguments(kProgram, *fault);
  }
  const vorn::Environment environment = vorn::Environment::FromProcess();
  const vorn::DosFiles files(environment);
  // The files, the program directory and the check itself all work from the one environment taken
  // above, so they cannot disagree about a variable.
  const vorn::BoardCheck check =
      vorn::CheckBoard(files, environment, vorn::ProgramDirectory(environment), board, dropFile);
  std::string error;
  // A report that could not be delivered gives 1 even when the board is in order, since an exit
  // code of 0 would claim a result nobody could read. The reason goes to standard error, as
  // standard output has just failed.
  if (!vorn::WriteStandardOutput(vorn::FormatBoardCheck(check), error)) {
    std::fprintf(stderr, "vorn-check: %s\n", error.c_str());
    return 1;
  }
  return check.doorWouldRun() ? 0 : 1;
}
