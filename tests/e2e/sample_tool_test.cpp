// vorn-sample as a sysop uses it: the board it writes and the command it
// prints start the door, wherever the board was named from.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/door_process.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

// The command vorn-sample printed: its second line, after the indent.
std::string PrintedCommand(const std::string& printed) {
  const std::size_t start = printed.find("\n  ");
  if (start == std::string::npos) return "";
  const std::size_t end = printed.find('\n', start + 1);
  return printed.substr(start + 3, end == std::string::npos ? end : end - start - 3);
}

// A sysop in a directory of their own names the board relative to it, with a
// blank and a quote in its name, then pastes the command as printed into a
// shell whose PATH does not hold the door: the door finds the drop file and
// the settings and shows the opening screen.
TEST(SampleToolTest, ThePrintedCommandRunsAsPasted) {
  testing::TempDir dir;
  const std::string command = "cd " + dir.path() + " && " + std::string(VORN_BINARY_DIR) +
                              "/vorn-sample \"sysop's board\" --remote >printed.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string pasted = PrintedCommand(dir.read("printed.txt"));
  ASSERT_NE(pasted, "") << dir.read("printed.txt");

  testing::DoorProcess::Options run;
  run.executable = "/bin/sh";
  run.arguments = {"-c", pasted};
  run.directory = dir.path();
  run.errorOutput = dir.file("stderr.txt");
  testing::DoorProcess door(run);
  EXPECT_TRUE(door.waitFor("Press <\xC4\xD9 to continue", 10s)) << door.received() << pasted;
  door.hangUp();
  door.wait();
  EXPECT_EQ(dir.read("stderr.txt"), "");
  EXPECT_NE(dir.read("sysop's board/RA/RA.LOG").find("was opened!"), std::string::npos);
}

}  // namespace
}  // namespace vorn
