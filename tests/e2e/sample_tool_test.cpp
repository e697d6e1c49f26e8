// vorn-sample as a sysop uses it: the board it writes and the command it
// prints start the door, wherever the board was named from.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "support/door_process.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

// The printed command, "cd DIR && RA=... VORN_DIR=... vorn", in its parts.
struct PrintedCommand {
  std::string directory;
  std::string ra;
  std::string vornDir;
};

std::optional<PrintedCommand> ParseCommand(const std::string& printed) {
  static const std::regex kCommand(R"(\n  cd (\S+) && RA=(\S+) VORN_DIR=(\S+) vorn\n)");
  std::smatch match;
  if (!std::regex_search(printed, match, kCommand)) return std::nullopt;
  return PrintedCommand{match[1], match[2], match[3]};
}

// A sysop in a directory of their own names the board relative to it, then
// types the command as printed: the door finds the drop file and the
// settings and shows the opening screen.
TEST(SampleToolTest, ABoardNamedRelativelyStartsWithThePrintedCommand) {
  testing::TempDir dir;
  const std::string command = "cd " + dir.path() + " && " + std::string(VORN_BINARY_DIR) +
                              "/vorn-sample board --remote >printed.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::optional<PrintedCommand> printed = ParseCommand(dir.read("printed.txt"));
  ASSERT_TRUE(printed.has_value()) << dir.read("printed.txt");

  // The shell's cd is taken from the sysop's directory; the variables are
  // then read by the door in the directory it changed to.
  const std::filesystem::path runDirectory = std::filesystem::path(dir.path()) / printed->directory;
  testing::DoorProcess::Options run;
  run.directory = runDirectory.string();
  run.environment = {{"RA", printed->ra}, {"VORN_DIR", printed->vornDir}};
  run.errorOutput = dir.file("stderr.txt");
  testing::DoorProcess door(run);
  EXPECT_TRUE(door.waitFor("Press <\xC4\xD9 to continue", 10s)) << door.received();
  door.hangUp();
  door.wait();
  EXPECT_EQ(dir.read("stderr.txt"), "");
  EXPECT_NE(dir.read("board/RA/RA.LOG").find("was opened!"), std::string::npos);
}

}  // namespace
}  // namespace vorn
