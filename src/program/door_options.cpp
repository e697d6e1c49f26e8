// The definitions of what door_options.h declares.
#include "program/door_options.h"

#include <array>
#include <string_view>

#include "app/version.h"
#include "board/board_option.h"
#include "board/drop_file_plan.h"

namespace vorn {
namespace {

// Holds the door's command-line description and hands it to the shared parser. The usage, help and
// exit status texts and the option table are compile-time constants, gathered into one description
// that DoorProgram returns and ParseDoorCommandLine passes on with the arguments. The table lists
// just the board and drop file options; the screen choices -H, -I and -LI stand in the usage text
// alone, and passUnknown is set.
constexpr std::array<std::string_view, 1> kUsage{
    {"[--board=KIND:DIR] [--drop-file=PATH] [-H | -I | -LI]"}};

// Works on its own copy, so the shared board option stays unmarked for other users of it.
constexpr OptionSpec LeftForTheRun(OptionSpec option) {
  option.leftForTheRun = true;
  return option;
}

// The run takes --board= from the BBS's parameters itself.
constexpr std::array<OptionSpec, 2> kOptions{
    {LeftForTheRun(kBoardOptionSpec), kDropFileOptionSpec}};

constexpr std::string_view kAbout =
    "The statistics door: the BBS starts it for a caller on line. It reads the board's users, "
    "today's callers, the message base and the mailer's mail history, shows them as colour "
    "screens to the caller and on the sysop's screen, and hands the line and the drop file back "
    "to the BBS.\n\n"
    "The first parameter chooses what runs: -H today's last callers, -I the inbound and outbound "
    "mail history, -LI both (also as -h, /H, /h and so on); anything else, or none, the opening "
    "statistics and the main menu. The environment names the board: RA, DORINFO, DORNODE, "
    "VORN_DIR, VORN_DRIVES, VORN_LINE, VORN_TELNET, VORN_CHARSET (see vorn(1)).";

// Code 2 has two meanings here, and the log tells them apart: wrong options leave nothing logged.
constexpr std::string_view kExitStatus =
    "0  an ordinary end, also a session that could not start (its message is on standard error)\n"
    "2  the door's own options were wrong: nothing was started or logged\n"
    "101  EXITINFO.BBS was not written back, or a write failed\n"
    "N  another code is the run-time error the log names (2 is also a file the door could not "
    "find)";

}  // namespace

const ProgramDescription& DoorProgram() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const ProgramDescription program{
      .name = "vorn",
      .version = kVornVersion,
      .usage = kUsage,
      .about = kAbout,
      .options = kOptions,
      .exitStatus = kExitStatus,
      .passUnknown = true,
  };
  return program;
}

CommandLine ParseDoorCommandLine(std::span<const std::string> arguments) {
  return ParseCommandLine(DoorProgram(), arguments);
}

}  // namespace vorn
