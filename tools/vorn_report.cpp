// vorn-report: the board's statistics for its web site.
// Reads the board as the door does, from the same environment (RA,
// VORN_DIR, VORN_DRIVES, DORINFO) and the current directory, without a drop
// file or a caller, and replaces each file whole (through a symbolic link,
// which stays; - is standard output). A board it cannot read is named on
// standard error with exit code 1, leaving the earlier files as they were;
// bad arguments, and an output that is no regular file, exit with 2. With --history the day's
// figures are kept in a database first and the page and JSON show their trends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "board/board_option.h"
#include "board/drop_file_plan.h"
#include "door/records/program_exit.h"
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/program_dir.h"
#include "platform/signals.h"
#include "report/board_report.h"
#include "report/history_store.h"
#include "report/host_history.h"
#include "report/report_figures.h"
#include "report/report_html.h"
#include "report/report_json.h"

namespace {

constexpr int kBoardUnreadable = 1;

constexpr std::array<std::string_view, 1> kUsage{
    {"[--board=KIND:DIR] [--drop-file=PATH] [--json FILE] [--html FILE] [--history FILE]"}};

constexpr std::array<vorn::OptionSpec, 5> kOptions{{
    {"--json", "FILE", "write the statistics as JSON into FILE"},
    {"--html", "FILE", "write the statistics as a web page into FILE"},
    {"--history", "FILE",
     "keep the day's figures in the SQLite database FILE (made when missing) and show the "
     "board's trends on the page and in the JSON; alone, it only records"},
    vorn::kBoardOptionSpec,
    vorn::kDropFileOptionSpec,
}};

constexpr std::string_view kAbout =
    "Writes the board's statistics for its web site: at least one of --json, --html and "
    "--history. It "
    "reads the board as the door does, from the same environment (RA, VORN_DIR, VORN_DRIVES, "
    "DORINFO) and the current directory, without a drop file or a caller, and replaces each file "
    "whole.\n\n"
    "FILE may be - for standard output (for one of --json and --html), or a symbolic link, which "
    "is written through: the new file is renamed over its target and the link stays. A "
    "directory, FIFO, device or socket is refused, and so is /dev/stdout on a pipe or a "
    "terminal. A run ended by SIGTERM, SIGINT, SIGHUP or SIGPIPE removes its new files.";

constexpr std::string_view kExitStatus =
    "0  the files were written\n"
    "1  the board could not be read, the history database was refused or a file could not be "
    "written; the earlier files stay as they were\n"
    "2  the arguments were wrong, or a FILE is no regular file";

const vorn::ProgramDescription kProgram{
    .name = "vorn-report",
    .version = vorn::kVornVersion,
    .usage = kUsage,
    .about = kAbout,
    .options = kOptions,
    .exitStatus = kExitStatus,
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "vorn-report: %s\n", message.c_str());
  return kBoardUnreadable;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "vorn-report: %s\n", message.c_str());
  return vorn::kBadArgumentsExit;
}

// Whether two files, new ones perhaps, are one: the page renamed over the
// JSON would leave no JSON.
bool SameFile(const vorn::OutputTarget& one, const vorn::OutputTarget& other) {
  std::error_code error;
  const auto first = std::filesystem::weakly_canonical(one.path, error);
  if (error) return one.path == other.path;
  const auto second = std::filesystem::weakly_canonical(other.path, error);
  return error ? one.path == other.path : first == second;
}

struct Output {
  vorn::OutputTarget target;
  std::string contents;
};

// Now, or the moment VORN_REPORT_TIME names in seconds since 1970 UTC (a
// testing aid: a history of many days made in one test).
vorn::MadeAt Now(const vorn::Environment& environment) {
  const std::string given = environment.value("VORN_REPORT_TIME");
  if (given.empty()) return vorn::CurrentLocalTime();
  char* end = nullptr;
  const long long seconds = std::strtoll(given.c_str(), &end, 10);
  if (*end != '\0') return vorn::CurrentLocalTime();
  return vorn::LocalTimeOf(seconds);
}

int Run(const std::string& jsonPath, const std::string& htmlPath, const std::string& historyPath,
        const vorn::BoardChoice& board, const std::optional<std::string>& dropFile) {
  // Where the outputs go is settled before the board is read: one that
  // cannot be written is named at once, and nothing is written at all.
  std::vector<Output> outputs;
  std::string error;
  for (const std::string& path : {jsonPath, htmlPath}) {
    if (path.empty()) continue;
    const auto target = vorn::ResolveOutput(path, error);
    if (!target) return Refuse(error + " (- writes to standard output)");
    outputs.push_back({*target, ""});
  }
  // SQLite follows a link to the history itself; what it must not meet is
  // a FIFO, device or directory in the database's place.
  if (!historyPath.empty() && !vorn::ResolveOutput(historyPath, error)) return Refuse(error);
  if (outputs.size() == 2 && outputs[0].target.standardOutput && outputs[1].target.standardOutput) {
    return Refuse("--json and --html cannot both go to standard output");
  }
  if (outputs.size() == 2 && !outputs[0].target.standardOutput &&
      !outputs[1].target.standardOutput && SameFile(outputs[0].target, outputs[1].target)) {
    return Refuse(jsonPath + " and " + htmlPath + " are one file, " + outputs[0].target.path);
  }

  const vorn::Environment environment = vorn::Environment::FromProcess();
  const vorn::DosFiles files(environment);
  vorn::BoardReport report;
  try {
    report = vorn::ReadBoardReport(files, environment, vorn::ProgramDirectory(environment),
                                   Now(environment), board, dropFile);
    if (!historyPath.empty()) {
      vorn::BoardHistory history =
          vorn::RecordDay(historyPath, vorn::HistoryBoardName(report), vorn::TodaysFigures(report),
                          vorn::TrendsFrom(report.today));
      const std::vector<vorn::DayFigures> hostDays =
          vorn::ReadHostHistory(board, vorn::TrendsFrom(report.today), report.today);
      vorn::AddHostDays(history, hostDays);
      report.trends = vorn::ComputeTrends(history, report.today);
      if (!hostDays.empty()) report.trends->hostHistoryFrom = hostDays.front().day;
    }
  } catch (const vorn::ReportFailure& failure) {
    return Fail(failure.message);
  } catch (const vorn::HistoryFailure& failure) {
    return Fail(failure.message);
  }
  std::size_t next = 0;
  if (!jsonPath.empty()) outputs[next++].contents = vorn::ReportJson(report);
  if (!htmlPath.empty()) outputs[next].contents = vorn::ReportHtml(report);
  // Every file is written before any is renamed, so a failed write leaves
  // all of them as they were.
  std::vector<vorn::FileReplacement> replacements(outputs.size());
  std::size_t prepared = 0;
  for (const Output& output : outputs) {
    if (output.target.standardOutput) continue;
    if (!replacements[prepared++].prepare(output.target.path, output.contents, error))
      return Fail(error);
  }
  for (const Output& output : outputs) {
    if (output.target.standardOutput && !vorn::WriteStandardOutput(output.contents, error))
      return Fail(error);
  }
  if (!vorn::CommitTogether(std::span(replacements).first(prepared), error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vorn::InstallToolSignalHandlers();
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const vorn::CommandLine line = vorn::ParseCommandLine(kProgram, arguments);
  if (const auto code = vorn::FinishWithoutRunning(kProgram, line)) return *code;
  if (!line.operands.empty())
    return vorn::RefuseArguments(
        kProgram, "a file is named by --json, --html or --history, not alone: " + line.operands[0]);
  const std::string jsonPath = line.value("--json").value_or("");
  const std::string htmlPath = line.value("--html").value_or("");
  const std::string historyPath = line.value("--history").value_or("");
  if (jsonPath.empty() && htmlPath.empty() && historyPath.empty())
    return vorn::RefuseArguments(kProgram, "give --json FILE, --html FILE or --history FILE");
  if (!jsonPath.empty() && jsonPath == htmlPath && jsonPath != "-")
    return vorn::RefuseArguments(kProgram, "--json and --html name the same file");
  if (historyPath == "-")
    return vorn::RefuseArguments(kProgram, "--history keeps a database, which - cannot hold");
  if (!historyPath.empty() && (historyPath == jsonPath || historyPath == htmlPath))
    return vorn::RefuseArguments(kProgram, "--history names the file of another output");
  vorn::BoardChoice board;
  if (const auto value = line.value("--board")) {
    std::string error;
    const std::optional<vorn::BoardChoice> choice = vorn::ParseBoardValue(*value, error);
    if (!choice) return vorn::RefuseArguments(kProgram, error);
    board = *choice;
  }
  const std::optional<std::string> dropFile = line.value("--drop-file");
  if (dropFile) {
    if (const std::optional<std::string> fault = vorn::DropFileOptionFault(*dropFile))
      return vorn::RefuseArguments(kProgram, *fault);
  }
  try {
    return Run(jsonPath, htmlPath, historyPath, board, dropFile);
  } catch (const vorn::RunTimeError& error) {
    return Fail("a file could not be read (run-time error " + std::to_string(error.code) + ")");
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
