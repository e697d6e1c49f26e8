// vorn-check: run with the environment and in the directory the BBS will
// use, it resolves every file the door reads as the door does, prints one
// line a file with what it read, then warnings and errors, and exits 0 when
// the door would start and show its screens, 1 otherwise. It writes nothing.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/board_option.h"
#include "check/board_check.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/program_dir.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  vorn::BoardChoice board;
  const std::optional<std::string> refused = vorn::TakeBoardOption(arguments, board);
  if (refused) std::fprintf(stderr, "vorn-check: %s\n", refused->c_str());
  if (refused || arguments.size() > 1) {
    std::fprintf(stderr,
                 "usage: %s [--board=KIND:DIR] (otherwise the environment names the board)\n",
                 argv[0]);
    return 2;
  }
  const vorn::Environment environment = vorn::Environment::FromProcess();
  const vorn::DosFiles files(environment);
  const vorn::BoardCheck check =
      vorn::CheckBoard(files, environment, vorn::ProgramDirectory(environment), board);
  const std::string text = vorn::FormatBoardCheck(check);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return check.doorWouldRun() ? 0 : 1;
}
