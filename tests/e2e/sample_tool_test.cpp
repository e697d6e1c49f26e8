// vorn-sample as a sysop uses it: the board it writes and the command it
// prints start the door, wherever the board was named from.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// Read without std::regex, whose GCC 12 headers warn in the sanitizer build.
std::optional<PrintedCommand> ParseCommand(const std::string& printed) {
  const auto word = [&printed](std::string_view before, std::string_view after, std::size_t& at) {
    const std::size_t start = printed.find(before, at);
    if (start == std::string::npos) return std::optional<std::string>();
    const std::size_t from = start + before.size();
    const std::size_t end = printed.find(after, from);
    if (end == std::string::npos || printed.find_first_of(" \n", from) < end)
      return std::optional<std::string>();
    at = end;
    return std::optional<std::string>(printed.substr(from, end - from));
  };
  std::size_t at = 0;
  const auto directory = word("\n  cd ", " && RA=", at);
  const auto ra = word(" && RA=", " VORN_DIR=", at);
  const auto vornDir = word(" VORN_DIR=", " vorn\n", at);
  if (!directory || !ra || !vornDir) return std::nullopt;
  return PrintedCommand{*directory, *ra, *vornDir};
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
