// Tests of platform/child_processes.h.
#include "platform/child_processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/signals.h"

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

// The BBS hangs up while the sysop is in the shell: the shell gets SIGHUP, as
// from a closing terminal, and the door goes on to its end. The child here
// sends the door its SIGTERM itself and would then wait a minute; the run is
// in a process of its own that an alarm ends, so a door that keeps waiting
// fails quickly.
TEST(PosixChildProcessesDeathTest, AHangupOfTheDoorEndsTheChildWithSighup) {
  const auto door = [] {
    InstallSignalHandlers();
    ::alarm(10);
    PosixChildProcesses children;
    const int status =
        children.run("sh", {"-c", "kill -TERM $PPID; exec sleep 60 >/dev/null 2>&1"});
    ::_exit(HangupRequested() && status == 128 + SIGHUP ? 0 : 1);
  };
  EXPECT_EXIT(door(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorn
