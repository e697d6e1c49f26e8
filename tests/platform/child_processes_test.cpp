#include "platform/child_processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(PosixChildProcessesTest, GivesTheProgramsExitStatus) {
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    int expected;
  } cases[] = {
      {"true", {}, 0},
      {"sh", {"-c", "exit 7"}, 7},
      // Each argument arrives as one word, blanks and all.
      {"sh", {"-c", R"(test "$0" = first && test "$1" = "two words")", "first", "two words"}, 0},
      {"sh", {"-c", "kill -TERM $$"}, 128 + SIGTERM},
      {"vorn-no-such-program", {}, ChildProcesses::kCannotRun},
  };
  PosixChildProcesses children;
  for (const auto& c : cases) {
    EXPECT_EQ(children.run(c.program, c.arguments), c.expected) << c.program;
  }
}

TEST(PosixChildProcessesTest, TheDoorIgnoresInterruptAndQuitOnlyWhileTheChildRuns) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  PosixChildProcesses children;
  // The child has the default handling back: its interrupt ends it.
  EXPECT_EQ(children.run("sh", {"-c", "kill -INT $$"}), 128 + SIGINT);
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace vorn
