// vorn-config: vorn.cfg as a readable text and back. Bad values and missing
// keys are refused with the file name, line number and reason, exit code 2,
// and nothing written. vorn.cfg may be - (standard output) or a symbolic
// link, which is written through; nothing but a regular file is replaced.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/stats_config.h"
#include "app/version.h"
#include "config_text/stats_config_text.h"
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/signals.h"

namespace {

// This code covers everything refused before writing begins: unreadable files, bad text, an unfit
// target. A write that fails gives 1 instead.
constexpr int kBadInput = 2;

std::optional<std::string> ReadFile(const std::string& path) {
  // Binary mode keeps the record's bytes as they are. A file that cannot be opened gives nothing,
  // while an empty file gives an empty string, so callers can tell the two apart.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a record goes, or nothing (the reason told) when it cannot go there.
std::optional<vorn::OutputTarget> RecordTarget(const std::string& path) {
  std::string error;
  auto target = vorn::ResolveOutput(path, error);
  if (!target) std::cerr << error << " (- writes to standard output)\n";
  return target;
}

// Writes through a new file renamed over the target, so a failed write never
// leaves half a record behind; false, with error saying why, when it fails.
bool WriteRecordFile(const vorn::OutputTarget& target, const std::string& bytes,
                     std::string& error) {
  // Standard output has no file to rename over, so the bytes go straight out.
  if (target.standardOutput) return vorn::WriteStandardOutput(bytes, error);
  vorn::FileReplacement replacement;
  // The commit runs only when prepare has succeeded; otherwise the target is not touched and error
  // holds prepare's reason.
  return replacement.prepare(target.path, bytes, error) && replacement.commit(error);
}

std::string RecordBytes(const vorn::StatsConfig& config) {
  // The length is passed along because a record may hold zero bytes, at which a plain C string
  // would end.
  return std::string(reinterpret_cast<const char*>(config.image.data()), config.image.size());
}

constexpr std::array<std::string_view, 3> kUsage{{
    "dump vorn.cfg",
    "build [--base vorn.cfg] TEXT vorn.cfg",
    "new [--force] vorn.cfg",
}};

// The parser knows no commands and accepts both options with each of them. The command named at
// the start of each help text is enforced by main.
constexpr std::array<vorn::OptionSpec, 2> kOptions{{
    {"--base", "vorn.cfg", "build: the keys TEXT leaves out keep this record's values"},
    {"--force", "", "new: replace a vorn.cfg that exists already"},
}};

constexpr std::string_view kAbout =
    "vorn.cfg, the door's settings, as a text to read and edit, and back. dump prints the "
    "settings as text, one \"key = value\" a line; build writes the settings of TEXT into "
    "vorn.cfg, keeping any later records of the file; new writes a vorn.cfg with sensible "
    "defaults.\n\n"
    "vorn.cfg may be - for standard output, or a symbolic link, which is written through: the "
    "new file is renamed over its target and the link stays. A directory, FIFO, device or "
    "socket is refused.\n\n"
    "A bad value in TEXT, or a key it leaves out without --base, is refused with its file name, "
    "line number and reason, and nothing is written.";

constexpr std::string_view kExitStatus =
    "0  done\n"
    "1  vorn.cfg, or standard output, could not be written\n"
    "2  the arguments were wrong, a file could not be read, TEXT was refused, or vorn.cfg names "
    "no regular file";

const vorn::ProgramDescription kProgram{
    .name = "vorn-config",
    .version = vorn::kVornVersion,
    .usage = kUsage,
    .about = kAbout,
    .options = kOptions,
    .exitStatus = kExitStatus,
};

// The files each command takes, after its name.
struct Command {
  std::string_view name;
  // The command word is not counted: build has 2 here, so main expects 3 words.
  std::size_t files;
  // Used only in the refusal when the number of files is wrong.
  std::string_view fileNames;
};
constexpr std::array<Command, 3> kCommands{{
    {"dump", 1, "vorn.cfg"},
    {"build", 2, "TEXT and vorn.cfg"},
    {"new", 1, "vorn.cfg"},
}};

// The first record of a vorn.cfg, the one the door writes its range bounds
// into; nothing, and the reason said, when the file holds no whole record.
std::optional<vorn::StatsConfig> ReadFirstRecord(const std::string& path, std::string_view use) {
  const auto bytes = ReadFile(path);
  if (!bytes) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  // An empty file ends here too, with 0 bytes reported.
  if (bytes->size() < vorn::stats_config::kSize) {
    std::cerr << path << ": holds no whole record (" << bytes->size() << " of "
              << vorn::stats_config::kSize << " bytes)\n";
    return std::nullopt;
  }
  // The division drops a partial record at the end: a file of two and a half records counts as 2.
  const std::size_t records = bytes->size() / vorn::stats_config::kSize;
  if (records > 1) {
    // This is a notice and not a failure. It goes to standard error so that it does not mix with
    // the settings dump prints on standard output.
    std::cerr << path << ": holds " << records << " records; " << use
              << " the first, which the door writes its range bounds into\n";
  }
  vorn::StatsConfig config;
  // copy_n checks no bounds, so the size test above must come first, and it protects the copy only
  // while image is no longer than kSize.
  std::copy_n(bytes->begin(), config.image.size(), config.image.begin());
  return config;
}

// Reading and converting finish before any output, so a file that is refused prints no settings.
// Input trouble gives 2 and failed output 1.
int Dump(const std::string& path) {
  const auto config = ReadFirstRecord(path, "showing");
  if (!config) return kBadInput;
  std::string error;
  if (!vorn::WriteStandardOutput(vorn::StatsConfigToText(*config), error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

// The target, the text, the base and the parsed settings are each settled in turn, and the write
// comes last. Each early return therefore leaves vorn.cfg as it was.
int Build(const std::string& textPath, const std::string& recordPath,
          const std::optional<std::string>& basePath) {
  const auto target = RecordTarget(recordPath);
  if (!target) return kBadInput;
  const auto text = ReadFile(textPath);
  if (!text) {
    std::cerr << textPath << ": cannot be read\n";
    return kBadInput;
  }
  std::optional<vorn::StatsConfig> base;
  if (basePath) {
    // The base is copied into memory here, long before the write, so --base may name the very file
    // that is being rebuilt.
    base = ReadFirstRecord(*basePath, "keeping the values of");
    if (!base) {
      std::cerr << recordPath << ": not written\n";
      return kBadInput;
    }
  }
  std::vector<vorn::ConfigTextError> errors;
  // A null base tells the parser that there are no values to fall back on, so TEXT has to give
  // them all. Otherwise the pointer leads into base, which outlives the call.
  const auto config = vorn::StatsConfigFromText(*text, base ? &*base : nullptr, errors);
  if (!config) {
    for (const auto& error : errors) {
      std::cerr << textPath;
      if (error.line > 0) std::cerr << ":" << error.line;
      std::cerr << ": " << error.reason << "\n";
      if (error.line == 0 && !base) {
        std::cerr << textPath
                  << ": give --base vorn.cfg to keep the values of an existing record\n";
      }
    }
    std::cerr << recordPath << ": not written\n";
    return kBadInput;
  }
  // Like the door, only the first record is replaced; later ones stay.
  std::string bytes = target->standardOutput ? "" : ReadFile(target->path).value_or("");
  const std::string record = RecordBytes(*config);
  if (bytes.size() < record.size()) bytes.resize(record.size());
  // The new record takes exactly the bytes of the old one, so later records keep their offsets: a
  // file of three records is still three records long. A missing file, or standard output, starts
  // from nothing and ends up as one record.
  bytes.replace(0, record.size(), record);
  std::string error;
  if (!WriteRecordFile(*target, bytes, error)) {
    std::cerr << recordPath << ": cannot be written (" << error << ")\n";
    return 1;
  }
  return 0;
}

// Unlike build, this reads nothing of an old file: with --force the whole file becomes a single
// default record, and any later records go with it.
int New(const std::string& path, bool force) {
  const auto target = RecordTarget(path);
  if (!target) return kBadInput;
  // Existence is asked of the resolved target, not of the name as given. Standard output has
  // nothing to replace and needs no --force.
  if (!force && !target->standardOutput && std::filesystem::exists(target->path)) {
    std::cerr << path << ": exists already; give --force to replace it\n";
    return kBadInput;
  }
  std::string error;
  if (!WriteRecordFile(*target, RecordBytes(vorn::DefaultStatsConfig()), error)) {
    std::cerr << path << ": cannot be written (" << error << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vorn::InstallToolSignalHandlers();
  // With argc 0 this range is empty instead of starting past the end of argv.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const vorn::CommandLine line = vorn::ParseCommandLine(kProgram, arguments);
  if (const auto code = vorn::FinishWithoutRunning(kProgram, line)) return *code;
  // The first word is the command and the rest are its files, in the order Build and its siblings
  // take them.
  const std::vector<std::string>& words = line.operands;
  if (words.empty()) return vorn::RefuseArguments(kProgram, "give a command: dump, build or new");
  const auto command =
      std::find_if(kCommands.begin(), kCommands.end(),
                   [&words](const Command& known) { return known.name == words[0]; });
  if (command == kCommands.end())
    return vorn::RefuseArguments(kProgram, "unknown command " + words[0]);
  // This count must hold before the dispatch below, which indexes words[1] and words[2] without
  // checking.
  if (words.size() != command->files + 1) {
    return vorn::RefuseArguments(
        kProgram, std::string(command->name) + " takes " + std::string(command->fileNames));
  }
  // An option given to the wrong command is refused and not ignored, so nobody believes that dump
  // or build was forced.
  if (line.has("--force") && command->name != "new")
    return vorn::RefuseArguments(kProgram, "--force goes with new only");
  if (line.has("--base") && command->name != "build")
    return vorn::RefuseArguments(kProgram, "--base goes with build only");
  if (command->name == "dump") return Dump(words[1]);
  if (command->name == "build") return Build(words[1], words[2], line.value("--base"));
  // Whatever is neither dump nor build ends up here. A command added to kCommands without a branch
  // of its own above would run New.
  return New(words[1], line.has("--force"));
}
