// The built door on a sample BBS whose own files are damaged: what the caller
// sees, what the log says and what is left on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/sample_board.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

struct DamagedBoard : testing::SampleBoard {
  DamagedBoard() : SampleBoard({.speed = 38400}) {}
};

// A vorn.cfg cut short holds no settings to run on: the caller is told the
// configuration is missing and leaves through the banner, and the sysop's
// file is left as it was instead of being overwritten with zeros.
TEST(DamagedFilesEndToEndTest, AShortConfigurationEndsThroughTheBannerAndIsNotWrittenBack) {
  DamagedBoard board;
  const std::string shortConfig = board.dir.read("VORN/vorn.cfg").substr(0, 1000);
  board.dir.write("VORN/vorn.cfg", shortConfig);
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor("-!- Error, Configuration File not found!\r\n"));
  // The message's 5 s pause, then the banner and its own pause.
  ASSERT_TRUE(door.waitFor("Thank your SysOp for using VORN", 10s));
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
  const std::string log = board.log();
  const std::size_t refused = log.find("Error " + board.dir.path() +
                                       "/VORN/vorn.cfg holds no whole record (1000 of 4330 "
                                       "bytes), returning to BBS");
  ASSERT_NE(refused, std::string::npos) << log;
  EXPECT_NE(log.find("VORN v1.09, returning to the BBS", refused), std::string::npos) << log;
  EXPECT_EQ(board.dir.read("VORN/vorn.cfg"), shortConfig);
}

// A range file holding junk ends the run with the invalid-number error; the
// log names the file and the line just before the error itself.
TEST(DamagedFilesEndToEndTest, JunkInARangeFileIsLoggedWithItsFileAndLine) {
  DamagedBoard board;
  const std::string config = board.dir.read("VORN/vorn.cfg");
  board.dir.write("VORN/caller.cfg", "0\r\n5\r\n\r\nten\r\n20\r\n");
  testing::DoorProcess door(board.run());
  EXPECT_EQ(door.wait(5s), std::optional<int>(106));
  const std::string log = board.log();
  const std::string fileLine =
      "Error in " + board.dir.path() + "/VORN/caller.cfg, line 4: not a number\r\n";
  const std::size_t named = log.find(fileLine);
  ASSERT_NE(named, std::string::npos) << log;
  const std::size_t next = named + fileLine.size();
  const std::string nextLine = log.substr(next, log.find("\r\n", next) - next);
  EXPECT_NE(nextLine.find("Runtime error 106 at "), std::string::npos) << log;
  EXPECT_EQ(board.dir.read("VORN/vorn.cfg"), config);
}

}  // namespace
}  // namespace vorn
