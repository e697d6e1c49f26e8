// The command line of each program: its options from a table, --help and
// --version, and a message naming what was wrong.
//
// An option is "--name", "--name=VALUE" or "--name VALUE"; "--" ends the
// options. The door passes everything it does not know on as its BBS
// parameters, since a BBS may put anything on its command line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct OptionSpec {
  std::string_view name;       // "--speed"
  std::string_view valueName;  // "BPS"; empty for an option without a value
  std::string_view help;       // what it does, for --help
  // Listed by --help but left among the operands, in its place, for the run
  // to take (the door takes its --board= that way, with the BBS's parameters).
  bool leftForTheRun = false;
};

struct ProgramDescription {
  std::string_view name;                    // "vorn-sample"
  std::string_view version;                 // "v1.09"
  std::span<const std::string_view> usage;  // the forms after the name
  std::string_view about;                   // what it does; paragraphs split by blank lines
  std::span<const OptionSpec> options;      // --help and --version are added to these
  std::string_view exitStatus;              // one "CODE  meaning" a line
  // Unknown options and every operand stay, in order, as parameters for the
  // program instead of being refused.
  bool passUnknown = false;
};

struct CommandLine {
  enum class Outcome { kRun, kHelp, kVersion, kBadArguments };
  struct Option {
    std::string_view name;
    std::string value;
  };

  Outcome outcome = Outcome::kRun;
  std::vector<Option> options;        // the table's options as given, in order
  std::vector<std::string> operands;  // everything else
  std::string problem;                // what was wrong, for kBadArguments

  bool has(std::string_view name) const;
  // The value of an option given once; nothing when it was not given.
  std::optional<std::string> value(std::string_view name) const;
};

// Reads the arguments after the program's name. An option given twice with a
// value, a missing or unexpected value and (unless passUnknown) an unknown
// option are refused.
CommandLine ParseCommandLine(const ProgramDescription& program,
                             std::span<const std::string> arguments);

std::string HelpText(const ProgramDescription& program);
std::string VersionText(const ProgramDescription& program);
// "name: problem", the usage lines and a pointer to --help.
std::string BadArgumentsText(const ProgramDescription& program, std::string_view problem);

// Exit status of a command line the program did not like.
inline constexpr int kBadArgumentsExit = 2;

// Writes the help or the version to standard output (exit 0) or what was
// wrong to standard error (exit 2); nothing when the program should run.
std::optional<int> FinishWithoutRunning(const ProgramDescription& program, const CommandLine& line);
// Refuses arguments the table let through: the message on standard error;
// returns the exit status.
int RefuseArguments(const ProgramDescription& program, std::string_view problem);

}  // namespace vorn
