// The definitions of what command_line.h declares.
#include "platform/command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace vorn {
namespace {

// Turns a program's arguments into a CommandLine by looking them up in its option table, and
// builds the help, version and refusal texts from the same table. ParseCommandLine prints nothing:
// it records an outcome, which FinishWithoutRunning turns into output and an exit status, or into
// nothing when the program should run. The texts are built as strings that share AppendUsage and
// AppendWrapped. Option names in a CommandLine are views into the tables, so the program's table
// must outlive the result.
constexpr std::size_t kTextWidth = 79;
constexpr std::size_t kOptionIndent = 2;
// An option longer than this puts its help on the line below.
constexpr std::size_t kWidestOptionColumn = 26;

constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";
// Searched and listed after the program's own options.
constexpr std::array<OptionSpec, 2> kStandardOptions{{
    {kHelpOption, "", "show this help and exit"},
    {kVersionOption, "", "show the program's name and version and exit"},
}};

// Matches the whole name, so abbreviations are unknown. The pointer leads into one of the tables.
const OptionSpec* FindOption(const ProgramDescription& program, std::string_view name) {
  for (const OptionSpec& option : program.options) {
    if (option.name == name) return &option;
  }
  for (const OptionSpec& option : kStandardOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The end of the word that starts at start: the next blank outside brackets,
// so that "[--avatar | --plain]" stays on one line.
std::size_t WordEnd(std::string_view text, std::size_t start) {
  int depth = 0;
  for (std::size_t at = start; at < text.size(); ++at) {
    if (text[at] == '[') ++depth;
    // A stray closing bracket does not take the depth below 0, which would keep later blanks from
    // ending a word. An opening bracket never closed makes the rest of the text one word.
    if (text[at] == ']' && depth > 0) --depth;
    if (text[at] == ' ' && depth == 0) return at;
  }
  return text.size();
}

// Appends the words of text, wrapped to the text width, each line after the
// first starting at indent; the first line starts at column.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column,
                   std::size_t indent) {
  bool lineEmpty = true;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = WordEnd(text, start);
    const std::string_view word = text.substr(start, end - start);
    at = end;
    // The 1 is the blank before the word: at column 70 a word of 8 still fits (79), one of 9
    // starts a new line. A word wider than the line is not split, as an empty line takes any word.
    if (!lineEmpty && column + 1 + word.size() > kTextWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  // Added for empty text too, so the caller's line is always ended.
  out += '\n';
}

std::string OptionLabel(const OptionSpec& option) {
  std::string label(option.name);
  if (!option.valueName.empty()) {
    // What the run takes itself comes only as one word.
    label += option.leftForTheRun ? '=' : ' ';
    label += option.valueName;
  }
  return label;
}

void AppendUsage(std::string& out, const ProgramDescription& program) {
  // Later forms get seven blanks, as wide as this lead, so they line up under the first.
  std::string_view lead = "usage: ";
  for (const std::string_view form : program.usage) {
    out += lead;
    out += program.name;
    // Where the form starts, and where its wrapped lines continue: for "vorn-sample" 7 + 11 + 1 =
    // 19.
    const std::size_t column = lead.size() + program.name.size() + 1;
    if (form.empty()) {
      out += '\n';
    } else {
      out += ' ';
      AppendWrapped(out, form, column, column);
    }
    lead = "       ";
  }
}

// "CODE  meaning" a line, the meanings in one column.
void AppendExitStatus(std::string& out, std::string_view table) {
  // All entries are gathered before any is written, because the column depends on the widest code.
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  std::size_t codeWidth = 0;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    const std::string_view entry = table.substr(0, end);
    // A search that finds nothing gives npos, cut here to the entry's size, so a code without a
    // meaning gets an empty one. For "2  bad" blank is 1 and meaning is 3.
    const std::size_t blank = std::min(entry.find(' '), entry.size());
    const std::size_t meaning = std::min(entry.find_first_not_of(' ', blank), entry.size());
    entries.emplace_back(entry.substr(0, blank), entry.substr(meaning));
    codeWidth = std::max(codeWidth, blank);
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
  }
  const std::size_t column = kOptionIndent + codeWidth + 2;
  for (const auto& [code, meaning] : entries) {
    out.append(kOptionIndent, ' ');
    out += code;
    out.append(column - kOptionIndent - code.size(), ' ');
    AppendWrapped(out, meaning, column, column);
  }
}

}  // namespace

bool CommandLine::has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [name](const Option& option) { return option.name == name; });
}

// An option without a value gives an empty string here, not nothing.
std::optional<std::string> CommandLine::value(std::string_view name) const {
  for (const Option& option : options) {
    if (option.name == name) return option.value;
  }
  return std::nullopt;
}

CommandLine ParseCommandLine(const ProgramDescription& program,
                             std::span<const std::string> arguments) {
  CommandLine line;
  bool optionsEnded = false;
  bool help = false;
  bool version = false;
  // The first fault is the one named; --help and --version still win.
  const auto refuse = [&line](std::string problem) {
    if (line.problem.empty()) line.problem = std::move(problem);
  };
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // A lone "-" is an operand.
    const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
    if (optionsEnded || !looksLikeOption) {
      line.operands.push_back(argument);
      continue;
    }
    // With passUnknown "--" ends nothing; it goes through the lookup below like any other
    // argument.
    if (argument == "--" && !program.passUnknown) {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    // Without an equals sign the count is npos and the name is the whole argument.
    const std::string_view name = std::string_view(argument).substr(0, equals);
    // Options with a single dash are never looked up, so they count as unknown.
    const OptionSpec* option = name.starts_with("--") ? FindOption(program, name) : nullptr;
    if (option == nullptr) {
      if (program.passUnknown) {
        line.operands.push_back(argument);
      } else {
        refuse("unknown option " + std::string(name));
      }
      continue;
    }
    // The argument stays whole, with its "=VALUE". A value in the next argument is not taken along
    // but judged by itself.
    if (option->leftForTheRun) {
      line.operands.push_back(argument);
      continue;
    }
    if (option->valueName.empty()) {
      if (equals != std::string::npos) {
        refuse(std::string(option->name) + " takes no value");
        continue;
      }
      if (option->name == kHelpOption) {
        help = true;
      } else if (option->name == kVersionOption) {
        version = true;
      } else {
        line.options.push_back({option->name, ""});
      }
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      // Only the first equals sign splits, so "--name=a=b" has the value "a=b".
      value = argument.substr(equals + 1);
    } else if (index + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like: in "--speed --help" the value is
      // "--help" and no help is shown.
      value = arguments[++index];
    }
    // Catches a missing next argument and "--name=" alike. A repeated option has used up its value
    // by now, so that value does not turn into an operand.
    if (value.empty()) {
      refuse(std::string(option->name) + " needs a value (" + std::string(option->valueName) + ")");
    } else if (line.has(option->name)) {
      refuse(std::string(option->name) + " is given twice");
    } else {
      line.options.push_back({option->name, std::move(value)});
    }
  }
  // Decided only after the whole line is read, so a --help behind a faulty argument still counts.
  if (help) {
    line.outcome = CommandLine::Outcome::kHelp;
  } else if (version) {
    line.outcome = CommandLine::Outcome::kVersion;
  } else if (!line.problem.empty()) {
    line.outcome = CommandLine::Outcome::kBadArguments;
  }
  return line;
}

std::string HelpText(const ProgramDescription& program) {
  std::string out;
  AppendUsage(out, program);
  out += "       ";
  out += program.name;
  out += " --help | --version\n";

  std::string_view about = program.about;
  while (!about.empty()) {
    const std::size_t end = about.find("\n\n");
    std::string paragraph(about.substr(0, end));
    // AppendWrapped breaks only at blanks; a newline left in would be counted as part of a word.
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
    out += '\n';
    AppendWrapped(out, paragraph, 0, 0);
    about = end == std::string_view::npos ? std::string_view() : about.substr(end + 2);
  }

  // The first pass finds the help column from the widest label, the second writes with it.
  std::size_t column = 0;
  const auto widen = [&column](const OptionSpec& option) {
    column = std::max(column, kOptionIndent + OptionLabel(option).size() + 2);
  };
  std::for_each(program.options.begin(), program.options.end(), widen);
  std::for_each(kStandardOptions.begin(), kStandardOptions.end(), widen);
  column = std::min(column, kWidestOptionColumn);
  out += "\nOptions:\n";
  const auto describe = [&out, column](const OptionSpec& option) {
    std::string label(kOptionIndent, ' ');
    label += OptionLabel(option);
    out += label;
    // The label includes its indent and needs two blanks after it. At column 26 a label of 24
    // fits, while one of 25 sends its help to the next line.
    if (label.size() + 2 > column) {
      out += '\n';
      out.append(column, ' ');
    } else {
      out.append(column - label.size(), ' ');
    }
    AppendWrapped(out, option.help, column, column);
  };
  std::for_each(program.options.begin(), program.options.end(), describe);
  std::for_each(kStandardOptions.begin(), kStandardOptions.end(), describe);

  if (!program.exitStatus.empty()) {
    out += "\nExit status:\n";
    AppendExitStatus(out, program.exitStatus);
  }
  return out;
}

std::string VersionText(const ProgramDescription& program) {
  return std::string(program.name) + " (VORN, Brimlow Statistics Generator) " +
         std::string(program.version) + "\n";
}

std::string BadArgumentsText(const ProgramDescription& program, std::string_view problem) {
  std::string out(program.name);
  out += ": ";
  out += problem;
  out += '\n';
  AppendUsage(out, program);
  out += "Try '";
  out += program.name;
  out += " --help' for more.\n";
  return out;
}

std::optional<int> FinishWithoutRunning(const ProgramDescription& program,
                                        const CommandLine& line) {
  switch (line.outcome) {
    case CommandLine::Outcome::kRun:
      return std::nullopt;
    case CommandLine::Outcome::kHelp:
      std::fputs(HelpText(program).c_str(), stdout);
      // Buffered output may be written only at the flush, so a failure there becomes exit status
      // 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Outcome::kVersion:
      std::fputs(VersionText(program).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Outcome::kBadArguments:
      return RefuseArguments(program, line.problem);
  }
  return std::nullopt;
}

int RefuseArguments(const ProgramDescription& program, std::string_view problem) {
  std::fputs(BadArgumentsText(program, problem).c_str(), stderr);
  return kBadArgumentsExit;
}

}  // namespace vorn
