// The programs' command lines: options from a table, --help and --version,
// and what is said about a wrong argument.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The second form is empty on purpose: the help and the error text show it as a line with the bare
// program name.
constexpr std::array<std::string_view, 2> kUsage{{"DIR [--flag] [--value N | --other]", ""}};
// An empty second field makes an option a switch. A filled one makes it take a value and is the
// name shown for that value, as in "--value needs a value (N)". The third option is too long for
// the help column, so its text has to start on the line below.
constexpr std::array<OptionSpec, 3> kOptions{{
    {"--flag", "", "a switch"},
    {"--value", "N", "an option with a value"},
    {"--a-rather-long-option-name", "SOMETHING",
     "its help goes below it, and wraps when it is longer than the line is wide, under itself"},
}};

// In .about a single newline reads as a space and an empty line parts two paragraphs. In
// .exitStatus two spaces part each code from its text, and the codes differ in length so that the
// help has to pad them.
ProgramDescription Program(bool passUnknown = false) {
  return ProgramDescription{
      .name = "tool",
      .version = "v9.99",
      .usage = kUsage,
      .about = "First paragraph,\nwritten over two lines.\n\nSecond paragraph.",
      .options = kOptions,
      .exitStatus = "0  fine\n101  a long code\nN  the rest",
      .passUnknown = passUnknown,
  };
}

struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  CommandLine::Outcome outcome;
  std::vector<std::string> operands;
  std::string flag;   // "yes" when --flag was seen
  std::string value;  // --value's value
  // Compared in every row, so an empty string here proves that no fault was reported. It stays set
  // when --help wins over the fault.
  std::string problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const ParseCase& test, std::ostream* out) { *out << test.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

using Outcome = CommandLine::Outcome;

// All five parts of the result are compared for each row, so a faulty line also pins down what was
// kept from it: after --value 1 --value 2 the outcome is kBadArguments, yet the value is still 1.
TEST_P(ParseTest, ReadsTheArgumentsAsTheTableSays) {
  const ParseCase& test = GetParam();
  const CommandLine line = ParseCommandLine(Program(), test.arguments);
  EXPECT_EQ(line.outcome, test.outcome);
  EXPECT_EQ(line.operands, test.operands);
  EXPECT_EQ(line.has("--flag") ? "yes" : "", test.flag);
  // value_or makes an option that was not given look like one with an empty value, so a row cannot
  // tell the two apart.
  EXPECT_EQ(line.value("--value").value_or(""), test.value);
  EXPECT_EQ(line.problem, test.problem);
}

// A long option is cut at its first equals sign, so --value=x=y gives x=y. Without one the next
// argument is the value whatever it looks like, which lets -1 through. The -- is dropped and turns
// what follows into operands, even --help.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(
        ParseCase{"Nothing", {}, Outcome::kRun, {}, "", "", ""},
        ParseCase{"OperandsAndOptionsMixed",
                  {"a", "--flag", "b", "--value", "3"},
                  Outcome::kRun,
                  {"a", "b"},
                  "yes",
                  "3",
                  ""},
        ParseCase{"ValueAfterEquals", {"--value=x=y"}, Outcome::kRun, {}, "", "x=y", ""},
        ParseCase{"ValueThatLooksLikeAnOption", {"--value", "-1"}, Outcome::kRun, {}, "", "-1", ""},
        ParseCase{"DashAloneIsAnOperand", {"-"}, Outcome::kRun, {"-"}, "", "", ""},
        ParseCase{"DoubleDashEndsTheOptions",
                  {"--", "--flag", "-x"},
                  Outcome::kRun,
                  {"--flag", "-x"},
                  "",
                  "",
                  ""},
        ParseCase{"FlagTwiceIsHarmless", {"--flag", "--flag"}, Outcome::kRun, {}, "yes", "", ""},
        ParseCase{"UnknownLongOption",
                  {"--bogus=1"},
                  Outcome::kBadArguments,
                  {},
                  "",
                  "",
                  "unknown option --bogus"},
        ParseCase{
            "UnknownShortOption", {"-h"}, Outcome::kBadArguments, {}, "", "", "unknown option -h"},
        ParseCase{"ValueMissingAtTheEnd",
                  {"--value"},
                  Outcome::kBadArguments,
                  {},
                  "",
                  "",
                  "--value needs a value (N)"},
        ParseCase{"ValueEmpty",
                  {"--value="},
                  Outcome::kBadArguments,
                  {},
                  "",
                  "",
                  "--value needs a value (N)"},
        ParseCase{"ValueTwice",
                  {"--value", "1", "--value", "2"},
                  Outcome::kBadArguments,
                  {},
                  "",
                  "1",
                  "--value is given twice"},
        ParseCase{"SwitchWithAValue",
                  {"--flag=yes"},
                  Outcome::kBadArguments,
                  {},
                  "",
                  "",
                  "--flag takes no value"},
        ParseCase{"FirstFaultIsNamed",
                  {"--bogus", "--flag=1"},
                  Outcome::kBadArguments,
                  {},
                  "",
                  "",
                  "unknown option --bogus"},
        ParseCase{"HelpWinsOverAFault",
                  {"--bogus", "--help"},
                  Outcome::kHelp,
                  {},
                  "",
                  "",
                  "unknown option --bogus"},
        ParseCase{"HelpWinsOverVersion", {"--version", "--help"}, Outcome::kHelp, {}, "", "", ""},
        ParseCase{"Version", {"x", "--version"}, Outcome::kVersion, {"x"}, "", "", ""},
        ParseCase{"HelpAfterDoubleDashIsAnOperand",
                  {"--", "--help"},
                  Outcome::kRun,
                  {"--help"},
                  "",
                  "",
                  ""}));

// The door keeps whatever it does not know, in order, for the BBS's
// parameters: the first of them still chooses the run.
TEST(CommandLineTest, PassingUnknownKeepsEverythingElseInOrder) {
  // With unknown arguments passed on, -- no longer ends the options: it stays among the operands,
  // and --value=2 behind it is still taken as an option.
  const std::vector<std::string> arguments{"--bogus", "-H", "--flag", "--", "x", "--value=2"};
  const CommandLine line = ParseCommandLine(Program(true), arguments);
  EXPECT_EQ(line.outcome, Outcome::kRun);
  EXPECT_EQ(line.operands, (std::vector<std::string>{"--bogus", "-H", "--", "x"}));
  EXPECT_TRUE(line.has("--flag"));
  EXPECT_EQ(line.value("--value"), std::optional<std::string>("2"));

  // --help is known even in this mode, so it is not passed on. For the same reason --help=1 is a
  // fault and not one more unknown argument.
  EXPECT_EQ(ParseCommandLine(Program(true), std::vector<std::string>{"--help"}).outcome,
            Outcome::kHelp);
  EXPECT_EQ(ParseCommandLine(Program(true), std::vector<std::string>{"--help=1"}).outcome,
            Outcome::kBadArguments);
}

// The door lists --board= in its help but takes it with the BBS's
// parameters itself.
TEST(CommandLineTest, AnOptionLeftForTheRunStaysInItsPlace) {
  // The last field, true, leaves the option to the run: the parser keeps --board=ra among the
  // operands, and has() does not report it although the table lists it.
  constexpr std::array<OptionSpec, 1> options{{{"--board", "KIND:DIR", "the host", true}}};
  ProgramDescription program = Program(true);
  program.options = options;
  const std::vector<std::string> arguments{"-H", "--board=ra", "x"};
  const CommandLine line = ParseCommandLine(program, arguments);
  EXPECT_EQ(line.outcome, Outcome::kRun);
  EXPECT_EQ(line.operands, arguments);
  EXPECT_FALSE(line.has("--board"));
  // Such an option is listed with an equals sign before its value, where --value N has a space.
  // The newlines at both ends make the search match the whole line.
  EXPECT_NE(HelpText(program).find("\n  --board=KIND:DIR  the host\n"), std::string::npos);
}

TEST(CommandLineTest, HelpListsEveryOptionWithinTheWidth) {
  const std::string help = HelpText(Program());
  // The help texts start at column 26. The wrapped line ends at 77 columns, and the next word,
  // "than", would take it to 82. --help and --version are not in kOptions: HelpText adds them, and
  // their usage line, by itself.
  EXPECT_EQ(help,
            "usage: tool DIR [--flag] [--value N | --other]\n"
            "       tool\n"
            "       tool --help | --version\n"
            "\n"
            "First paragraph, written over two lines.\n"
            "\n"
            "Second paragraph.\n"
            "\n"
            "Options:\n"
            "  --flag                  a switch\n"
            "  --value N               an option with a value\n"
            "  --a-rather-long-option-name SOMETHING\n"
            "                          its help goes below it, and wraps when it is longer\n"
            "                          than the line is wide, under itself\n"
            "  --help                  show this help and exit\n"
            "  --version               show the program's name and version and exit\n"
            "\n"
            "Exit status:\n"
            "  0    fine\n"
            "  101  a long code\n"
            "  N    the rest\n");
}

TEST(CommandLineTest, AWrongArgumentIsNamedWithTheUsageAndAPointerToHelp) {
  // The usage here lacks the --help | --version line that HelpText prints; the closing line points
  // to the help instead.
  EXPECT_EQ(BadArgumentsText(Program(), "unknown option --bogus"),
            "tool: unknown option --bogus\n"
            "usage: tool DIR [--flag] [--value N | --other]\n"
            "       tool\n"
            "Try 'tool --help' for more.\n");
  EXPECT_EQ(VersionText(Program()), "tool (VORN, Brimlow Statistics Generator) v9.99\n");
}

// A usage line too long for the width breaks between bracketed groups only.
TEST(CommandLineTest, ALongUsageBreaksBetweenGroups) {
  constexpr std::array<std::string_view, 1> usage{
      {"DIR [--remote] [--speed BPS] [--avatar | --plain] [--multinode] [--users N] [--more]"}};
  ProgramDescription program = Program();
  program.usage = usage;
  // The first line is 75 columns wide and [--users N] would make it 87, so that group moves down,
  // indented by the 12 columns of "usage: tool ". The spaces inside [--avatar | --plain] are no
  // place to break.
  EXPECT_EQ(BadArgumentsText(program, "x"),
            "tool: x\n"
            "usage: tool DIR [--remote] [--speed BPS] [--avatar | --plain] [--multinode]\n"
            "            [--users N] [--more]\n"
            "Try 'tool --help' for more.\n");
}

}  // namespace
}  // namespace vorn
