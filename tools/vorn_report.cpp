// vorn-report: the board's statistics for its web site.
//   vorn-report [--board=KIND:DIR] [--json FILE] [--html FILE]   (one at least)
// Reads the board as the door does, from the same environment (RA,
// VORN_DIR, VORN_DRIVES, DORINFO) and the current directory, without a drop
// file or a caller, and replaces each file whole. A board it cannot read is
// named on standard error with exit code 1, leaving the earlier files as
// they were; bad arguments exit with 2.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "board/board_option.h"
#include "door/session/program_exit.h"
#include "platform/atomic_file.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/program_dir.h"
#include "report/board_report.h"
#include "report/report_html.h"
#include "report/report_json.h"

namespace {

constexpr int kBoardUnreadable = 1;
constexpr int kBadArguments = 2;

int Usage() {
  std::fputs(
      "usage: vorn-report [--board=KIND:DIR] [--json FILE] [--html FILE]  (at least one of "
      "them)\n",
      stderr);
  return kBadArguments;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vorn-report: %s\n", message.c_str());
  return kBoardUnreadable;
}

struct Output {
  std::string path;
  std::string contents;
};

int Run(const std::string& jsonPath, const std::string& htmlPath, const vorn::BoardChoice& board) {
  const vorn::Environment environment = vorn::Environment::FromProcess();
  const vorn::DosFiles files(environment);
  vorn::BoardReport report;
  try {
    report = vorn::ReadBoardReport(files, environment, vorn::ProgramDirectory(environment),
                                   vorn::CurrentLocalTime(), board);
  } catch (const vorn::ReportFailure& failure) {
    return Fail(failure.message);
  }
  std::vector<Output> outputs;
  if (!jsonPath.empty()) outputs.push_back({jsonPath, vorn::ReportJson(report)});
  if (!htmlPath.empty()) outputs.push_back({htmlPath, vorn::ReportHtml(report)});
  // Every file is written before any is renamed, so a failed write leaves
  // all of them as they were.
  std::vector<vorn::FileReplacement> replacements(outputs.size());
  std::string error;
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    if (!replacements[index].prepare(outputs[index].path, outputs[index].contents, error))
      return Fail(error);
  }
  for (vorn::FileReplacement& replacement : replacements) {
    if (!replacement.commit(error)) return Fail(error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  vorn::BoardChoice board;
  if (const std::optional<std::string> refused = vorn::TakeBoardOption(arguments, board)) {
    std::fprintf(stderr, "vorn-report: %s\n", refused->c_str());
    return kBadArguments;
  }
  std::string jsonPath;
  std::string htmlPath;
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    std::string* target = option == "--json" ? &jsonPath : option == "--html" ? &htmlPath : nullptr;
    if (target == nullptr || !target->empty() || index + 1 >= arguments.size()) return Usage();
    *target = arguments[++index];
    if (target->empty()) return Usage();
  }
  if (jsonPath.empty() && htmlPath.empty()) return Usage();
  if (jsonPath == htmlPath) return Usage();
  try {
    return Run(jsonPath, htmlPath, board);
  } catch (const vorn::RunTimeError& error) {
    return Fail("a file could not be read (run-time error " + std::to_string(error.code) + ")");
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
