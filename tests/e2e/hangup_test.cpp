// The built door on boards made to hold it: a FIFO where a file of the BBS or
// of the door belongs, and the BBS's SIGTERM or SIGHUP at a prompt. The door
// must never wait on another process, and must end at once when the BBS
// hangs up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/sample_board.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kPrompt;
using namespace std::chrono_literals;
using fixtures::SampleEmulation;
using fixtures::SampleOptions;

struct Board : testing::SampleBoard {
  using SampleBoard::SampleBoard;

  testing::DoorProcess::Options run(bool pseudoTerminal = false) const {
    testing::DoorProcess::Options run = dumpingRun();
    run.pseudoTerminal = pseudoTerminal;
    return run;
  }

  // Puts a FIFO nobody writes to in the file's place.
  void replaceWithFifo(const std::string& name) const {
    std::filesystem::remove(dir.file(name));
    ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0) << name;
  }

  // Looks at the log until it holds the text or five seconds have passed.
  bool logGets(std::string_view text) const {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (log().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
};

SampleOptions RemoteAnsi() {
  SampleOptions options;
  options.speed = 38400;
  options.emulation = SampleEmulation::kAnsi;
  return options;
}

// A FIFO in a file's place is a file that could not be opened: the caller
// gets that file's usual message (or the log its usual line) and the door
// goes on as it does without the file; the BBS's SIGTERM then ends it at once.
// The caller first takes the steps that reach the screen reading the file.
struct Step {
  const char* waitFor;
  const char* send;
};

struct FifoCase {
  const char* name;
  const char* file;
  std::vector<Step> steps;
  const char* callerSees;  // what reaches the caller once the file was refused; "": nothing
  const char* logHolds;    // the line the log gets for it, if any
};

void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.file; }

const std::vector<Step> kToTheMenu{{kPrompt.c_str(), "\r"}};

std::vector<Step> ToTheMenuAndPress(const char* key) {
  return {{kPrompt.c_str(), "\r"}, {kMenuEnd.c_str(), key}};
}

class FifoInPlaceOfAFileTest : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoInPlaceOfAFileTest, IsRefusedWithItsUsualMessageAndTheDoorStillEndsOnSignal) {
  const FifoCase& c = GetParam();
  Board board(RemoteAnsi());
  board.replaceWithFifo(c.file);
  testing::DoorProcess door(board.run());
  // A menu drops keys typed while it is drawn: each key goes once the door is
  // quiet, and again if nothing came of it.
  std::size_t from = 0;
  for (const Step& step : c.steps) {
    ASSERT_TRUE(door.waitFor(step.waitFor, 5s, from)) << "the door did not get past " << c.file;
    door.drain(100ms);
    from = door.mark();
    door.send(step.send);
  }
  if (c.callerSees[0] != '\0') {
    bool seen = door.waitFor(c.callerSees, 5s, from);
    for (int attempt = 0; attempt < 3 && !seen && !c.steps.empty(); ++attempt) {
      door.send(c.steps.back().send);
      seen = door.waitFor(c.callerSees, 2s, from);
    }
    ASSERT_TRUE(seen) << "the door did not get past " << c.file;
  } else {
    // Only the log tells: the door then pauses so the sysop can read the
    // warning, and the signal must end that pause too.
    ASSERT_TRUE(board.logGets(c.logHolds)) << board.log();
  }
  door.signal(SIGTERM);
  EXPECT_EQ(door.wait(1s), std::optional<int>(0)) << "SIGTERM did not end the door at once";
  if (c.logHolds[0] != '\0') {
    EXPECT_NE(board.log().find(c.logHolds), std::string::npos) << board.log();
  }
  struct stat info {};
  ASSERT_EQ(::stat(board.dir.file(c.file).c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFile, FifoInPlaceOfAFileTest,
    ::testing::Values(
        FifoCase{
            "UsersBbs", "RA/MSGBASE/USERS.BBS", {}, "Aaaargh, i could not find the UsersBase!", ""},
        FifoCase{"MsgInfoBbs",
                 "RA/MSGBASE/MSGINFO.BBS",
                 {},
                 kPrompt.c_str(),
                 "-!- Warning 'Msginfo.bbs' could not be found!"},
        FifoCase{"VornCfg",
                 "VORN/vorn.cfg",
                 {},
                 "vorn.cfg cannot be written: it is not a regular file",
                 ""},
        FifoCase{"RangeFile",
                 "VORN/message.cfg",
                 {},
                 "-!- Error, Message Statistics Configuration File not found!",
                 ""},
        FifoCase{"ModemRa", "RA/MODEM.RA", {}, kPrompt.c_str(), ""},
        FifoCase{"DorInfo", "RA/DORINFO1.DEF", {}, kPrompt.c_str(), ""},
        FifoCase{"LanguageRa", "RA/LANGUAGE.RA", {}, kPrompt.c_str(), ""},
        FifoCase{"RalFile",
                 "RA/ENGLISH.RAL",
                 {},
                 kPrompt.c_str(),
                 "WARNING: Unable to open any .RAL file. Some text may be suppressed!"},
        FifoCase{"MenuScreen", "VORN/vorn.ANS", kToTheMenu, kMenuEnd.c_str(), ""},
        FifoCase{"LastCallBbs", "RA/LASTCALL.BBS", ToTheMenuAndPress("1"), "No Callers today yet!",
                 ""},
        FifoCase{"InboundHis", "FD/INBOUND.HIS", ToTheMenuAndPress("2"), "",
                 "-!- Warning 'Inbound.His' was _NOT_ found!"},
        // The log itself: its lines are lost, the session goes on.
        FifoCase{"Log", "RA/RA.LOG", {}, kPrompt.c_str(), ""}),
    [](const ::testing::TestParamInfo<FifoCase>& param) { return std::string(param.param.name); });

// USERS.BBS refused: after its message the caller's Enter ends the door as a
// missing user base does.
TEST(FifoInPlaceOfAFileEndTest, UsersBbsEndsOnEnterLikeAMissingUserBase) {
  Board board(RemoteAnsi());
  board.replaceWithFifo("RA/MSGBASE/USERS.BBS");
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor("Please Inform the Sysop about this error!"));
  ASSERT_TRUE(door.waitFor(kPrompt));
  door.send("\r");
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
}

// A FIFO where the start-up needs its file: the start-up ends with that
// file's message and exit code 0, and nothing is written over the FIFO.
// CONFIG.RA that is no regular file counts as no CONFIG.RA at all.
TEST(FifoInPlaceOfAFileEndTest, TheStartUpEndsWithTheFilesMessage) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"RA/EXITINFO.BBS", "Error opening EXITINFO.BBS!"},
      {"RA/CONFIG.RA", "NO BBS SYSTEM DETECTED. Halting!"},
  };
  for (const auto& c : cases) {
    Board board(RemoteAnsi());
    board.replaceWithFifo(c.file);
    testing::DoorProcess door(board.run());
    EXPECT_EQ(door.wait(2s), std::optional<int>(0)) << c.file << ": the door did not end by itself";
    const std::string screen = board.dir.read("screen.txt");
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.file << "\n" << screen;
    struct stat info {};
    ASSERT_EQ(::stat(board.dir.file(c.file).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << c.file;
  }
}

// The BBS hangs up while the door waits at a prompt: SIGTERM or SIGHUP ends
// it at once through the exit procedure, with the drop file handed back, for
// a caller on a socket and on a terminal alike. So does SIGINT, the Ctrl-C of
// the terminal the BBS runs in, which reaches its door too.
struct SignalCase {
  const char* name;
  int signal;
  bool pseudoTerminal;
};

class HangupAtAPromptTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(HangupAtAPromptTest, EndsTheDoorAtOnceWithTheDropFileWrittenBack) {
  const SignalCase& c = GetParam();
  Board board(RemoteAnsi());
  const auto writtenBefore = std::filesystem::last_write_time(board.dir.file("RA/EXITINFO.BBS"));
  testing::DoorProcess door(board.run(c.pseudoTerminal));
  ASSERT_TRUE(door.waitFor(kPrompt)) << "the opening screen did not reach its prompt";
  door.signal(c.signal);
  EXPECT_EQ(door.wait(1s), std::optional<int>(0));
  EXPECT_NE(std::filesystem::last_write_time(board.dir.file("RA/EXITINFO.BBS")), writtenBefore);
  EXPECT_NE(board.log().find("Carrier lost."), std::string::npos) << board.log();
}

INSTANTIATE_TEST_SUITE_P(RemoteCallers, HangupAtAPromptTest,
                         ::testing::Values(SignalCase{"TermOnASocket", SIGTERM, false},
                                           SignalCase{"HupOnASocket", SIGHUP, false},
                                           SignalCase{"TermOnATerminal", SIGTERM, true},
                                           SignalCase{"HupOnATerminal", SIGHUP, true},
                                           SignalCase{"IntOnASocket", SIGINT, false},
                                           SignalCase{"IntOnATerminal", SIGINT, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace vorn
