// Tests of the sysop's shell: which program runs and how the terminal comes back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "door/sysop/sysop.h"
#include "door/sysop/sysop_facilities.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "support/screen_picture.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::SysopTest;

// Checks how Alt-J picks a program, lends it the host terminal and returns to the session. The
// choice is tried alone through ShellProgram and again through the hotkey. One test starts a real
// child; the fixture's tests use a fake that can look at the door or move the clock while it runs.
// The mirror's recorded calls give the order: suspend before the program, resume after it, then a
// refresh, with the time frozen while the program runs.
TEST(SysopShellTest, ProgramComesFromComspecThenShell) {
  const struct {
    std::map<std::string, std::string, std::less<>> variables;
    std::string expected;
  } cases[] = {
      {{{"COMSPEC", "/usr/bin/fish"}, {"SHELL", "/bin/bash"}}, "/usr/bin/fish"},
      {{{"SHELL", "/bin/bash"}}, "/bin/bash"},
      {{{"COMSPEC", ""}, {"SHELL", "/bin/zsh"}}, "/bin/zsh"},
      {{}, "/bin/sh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShellProgram(Environment(c.variables)), c.expected);
  }
}

// COMSPEC names a program, so the empty run list is due to the lack of a host terminal alone. The
// key itself is still used up and does not reach localKeys.
TEST_F(SysopTest, ShellDoesNothingWithoutAHostTerminal) {
  start();
  fx.environment.set("COMSPEC", "/bin/false");
  const std::string before = testing::ScreenPicture(fx.screen);
  press(scan::kAltJ);
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_EQ(door().input.localKeys, "");
  EXPECT_TRUE(fx.children.runs.empty());
}

// Keeps the order of calls, which is what the tests compare. The fixture's fake child adds its own
// entry to the same list, so its place between suspend and resume can be checked.
class RecordingMirror final : public ScreenMirror {
 public:
  void refresh(const TextScreen&) override { events.push_back("refresh"); }
  void bell() override {}
  void suspend() override { events.push_back("suspend"); }
  void resume() override { events.push_back("resume"); }
  std::vector<std::string> events;
};

TEST(SysopShellRunTest, ShellHandsTheTerminalBackAndRestoresTheScreen) {
  testing::TempDir dir;
  TextScreen screen;
  testing::FakeClock clock;
  testing::FakeLine line;
  testing::FakeKeyboard keyboard;
  Environment environment;
  environment.set("COMSPEC", "true");  // found on the path, ends at once
  DosFiles files;
  files.setCurrentDirectory(dir.path());
  RecordingMirror mirror;
  PosixChildProcesses children;  // a real child: the shell's whole way through the system
  SysopState sysop;
  Door door(PlatformParts{screen, clock, line, keyboard, files, environment, children, &mirror});
  door.session.doorStarted = true;
  door.session.localSession = true;
  // Sixty minutes to start with, so that a minute charged for the shell would show in MinutesLeft.
  door.session.exitInfo().setU16(exit_info::kTimeLimit, 60);
  InstallHotkeys(door, sysop);
  screen.setCell(1, 1, Cell{'A', 0x1F});
  screen.moveCursor(30, 12);
  const std::string before = testing::ScreenPicture(screen);
  keyboard.press(scan::kAltJ);
  PollInput(door);
  std::vector<std::string> order;
  // A refresh counts only straight after resume: refresh, suspend, resume, refresh, refresh is cut
  // to suspend, resume, refresh.
  for (const std::string& event : mirror.events) {
    if (event != "refresh" || (!order.empty() && order.back() == "resume")) order.push_back(event);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"suspend", "resume", "refresh"}));
  EXPECT_EQ(testing::ScreenPicture(screen), before);
  EXPECT_EQ(screen.absoluteColumn(), 30);
  EXPECT_EQ(screen.absoluteRow(), 12);
  EXPECT_FALSE(door.guard.timeFrozen);
  EXPECT_EQ(MinutesLeft(door), 60);
}

// The shell in a local session at a host terminal, its program a fake that
// notes in the mirror's events when it runs.
class SysopShellHotkeyTest : public SysopTest {
 protected:
  void SetUp() override {
    start();
    door().platform.mirror = &mirror;
    // The hook runs in the middle of the hotkey's work, when the freeze can be seen; after the
    // press the time runs again.
    fx.children.whileRunning = [this] {
      mirror.events.push_back("run");
      frozenWhileRunning = door().guard.timeFrozen;
    };
  }
  // The mirror's events with the refreshes of ordinary output left out: only
  // the one after the shell's end counts.
  std::vector<std::string> order() const {
    std::vector<std::string> kept;
    for (const std::string& event : mirror.events) {
      if (event != "refresh" || (!kept.empty() && kept.back() == "resume")) kept.push_back(event);
    }
    return kept;
  }

  RecordingMirror mirror;
  bool frozenWhileRunning = false;
};

TEST_F(SysopShellHotkeyTest, RunsComspecElseShellWithoutArguments) {
  const struct {
    std::optional<std::string> comspec;
    std::optional<std::string> shell;
    std::string expected;
  } cases[] = {
      {"/usr/bin/fish", "/bin/bash", "/usr/bin/fish"},
      {std::nullopt, "/bin/bash", "/bin/bash"},
      {"", "/bin/zsh", "/bin/zsh"},
      {std::nullopt, std::nullopt, "/bin/sh"},
  };
  for (const auto& c : cases) {
    // Both variables are cleared first, so a missing value in a case means unset and not left over
    // from the case before. An empty COMSPEC is a case of its own and falls through to SHELL.
    fx.environment.unset("COMSPEC");
    fx.environment.unset("SHELL");
    if (c.comspec) fx.environment.set("COMSPEC", *c.comspec);
    if (c.shell) fx.environment.set("SHELL", *c.shell);
    fx.children.runs.clear();
    press(scan::kAltJ);
    // Stops here if nothing ran, because the next lines read runs[0].
    ASSERT_EQ(fx.children.runs.size(), 1u) << c.expected;
    EXPECT_EQ(fx.children.runs[0].program, c.expected);
    EXPECT_TRUE(fx.children.runs[0].arguments.empty());
  }
}

TEST_F(SysopShellHotkeyTest, HandsTheHostTerminalToTheShellAndTakesItBack) {
  fx.screen.setCell(1, 1, Cell{'A', 0x1F});
  fx.screen.moveCursor(30, 12);
  const std::string before = testing::ScreenPicture(fx.screen);
  press(scan::kAltJ);
  EXPECT_EQ(order(), (std::vector<std::string>{"suspend", "run", "resume", "refresh"}));
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_EQ(fx.screen.absoluteColumn(), 30);
  EXPECT_EQ(fx.screen.absoluteRow(), 12);
  EXPECT_EQ(door().input.localKeys, "");
}

TEST_F(SysopShellHotkeyTest, TimeInTheShellCountsNeitherAsSessionTimeNorAsIdling) {
  const std::uint16_t usedBefore = minutesUsed();
  // Takes the place of the fixture's hook, so it notes the freeze itself. The ten minutes pass
  // while the child runs and would leave 50 of the 60 if they counted.
  fx.children.whileRunning = [this] {
    frozenWhileRunning = door().guard.timeFrozen;
    fx.clock.advanceMilliseconds(10 * 60 * 1000);
  };
  press(scan::kAltJ);
  // Gives the guard its chance to charge the ten minutes before the checks.
  RunGuard(door());
  EXPECT_TRUE(frozenWhileRunning);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_EQ(MinutesLeft(door()), 60);
  EXPECT_EQ(minutesUsed(), usedBefore);
  EXPECT_LT(door().guard.idleTicks, Clock::kTicksPerMinute);
  // Time after the shell counts again.
  fx.clock.advanceMilliseconds(61 * 1000);
  RunGuard(door());
  EXPECT_EQ(MinutesLeft(door()), 59);
}

TEST_F(SysopShellHotkeyTest, AShellThatCannotStartLeavesTheSessionAsItWas) {
  // The fake still records the attempt, and the terminal is already suspended by then, so resume
  // and the refresh must follow a failed start too.
  fx.children.exitStatus = ChildProcesses::kCannotRun;
  const std::string before = testing::ScreenPicture(fx.screen);
  press(scan::kAltJ);
  EXPECT_EQ(fx.children.runs.size(), 1u);
  EXPECT_EQ(order(), (std::vector<std::string>{"suspend", "run", "resume", "refresh"}));
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_TRUE(door().input.hotkeysEnabled);
}

}  // namespace
}  // namespace vorn
