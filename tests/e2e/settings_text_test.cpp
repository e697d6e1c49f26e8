// The door's settings edited as a sysop edits them, as text through the
// built vorn-config, and the built door run on what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sample/sample_bbs.h"
#include "sample/stats_files.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

// Runs the built vorn-config through the shell and gives back its exit status, or -1 when it did
// not end by exiting. The arguments go into the command line unquoted, so the paths handed in must
// hold no blanks.
int RunConfigTool(const std::string& arguments, const std::string& output = "/dev/null") {
  const std::string command =
      testing::BinaryDirectory() + "/vorn-config " + arguments + " >" + output + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// USERS.BBS holds names in code page 437; the sysop's editor writes UTF-8.
TEST(SettingsTextEndToEndTest, AnExcludedNameTypedInUtf8LeavesThatUserOutOfTheCounts) {
  const testing::SampleBoard board({.speed = 2400});
  // Users 0 and 1 have sex 1 and user 2 has sex 2, so with nobody excluded the screen would count
  // two males. The byte 0x81 is the u with two dots in code page 437.
  const auto user = [](std::size_t index) {
    fixtures::UserBuilder record;
    const char* const names[] = {"J\x81rgen M\x81ller", "Joe Caller", "Ann Other"};
    record.name(names[index])
        .sex(index == 2 ? 2 : 1)
        .lastCallDate("01-15-26")
        .birthDate("06-01-70")
        .timesCalled(3);
    return record;
  };
  ASSERT_TRUE(fixtures::WriteUsersFile(board.dir.file("RA/MSGBASE/USERS.BBS"), 3, user));

  const std::string settings = board.dir.file("VORN/vorn.cfg");
  const std::string text = board.dir.file("vorn.txt");
  ASSERT_EQ(RunConfigTool("dump " + settings, text), 0);
  std::string edited = board.dir.read("vorn.txt");
  // The newlines on both sides tie the match to one whole line of the dump. The check after it
  // matters because replacing at npos would throw.
  const std::string emptyName = "\nexcluded.2 = \"\"\n";
  ASSERT_NE(edited.find(emptyName), std::string::npos);
  edited.replace(edited.find(emptyName), emptyName.size(),
                 "\nexcluded.2 = \"J\u00FCrgen M\u00FCller\"\n");
  board.dir.write("vorn.txt", edited);
  ASSERT_EQ(RunConfigTool("build " + text + " " + settings), 0);

  // Leaving out the first user takes the males from two to one, and the shares are still of all
  // three users: 1 of 3 is 33.33%.
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(testing::kPrompt, 10s)) << "no opening screen";
  door.drain(50ms);
  testing::VtermScreen terminal;
  terminal.feed(door.received());
  const std::string screen = terminal.picture();
  EXPECT_NE(screen.find("Total Users: 3 (1 Male (33.33%), 1 Female (33.33%), 0 Unknown"),
            std::string::npos)
      << screen;
  door.hangUp();
  EXPECT_TRUE(door.wait(5s).has_value());
}

}  // namespace
}  // namespace vorn
