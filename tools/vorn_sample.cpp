// vorn-sample: writes a complete sample BBS for trying the door.
// Without options the drop file describes a local ANSI caller (speed 0), the
// sysop trying the door at the keyboard; --remote makes it a caller at
// 38400 bps (or --speed) on the door's standard input and output. A DIR that
// already holds any of the board's files (a real board, perhaps) is refused,
// with the files listed, unless --force.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/program_dir.h"
#include "platform/signals.h"
#include "sample/enigma_board.h"
#include "sample/mystic_board.h"
#include "sample/sample_bbs.h"
#include "sample/synchronet_files.h"

namespace {

// The two literals join into one usage line. A comma between them would make two entries, which an
// array of one cannot hold.
constexpr std::array<std::string_view, 1> kUsage{
    {"DIR [--remote] [--speed BPS] [--avatar | --plain] [--multinode] [--users N] [--host KIND]"
     " [--force]"}};

// The number ranges in these texts are written again as the limits main gives to NumberIn, so the
// two have to change together.
constexpr std::array<vorn::OptionSpec, 8> kOptions{{
    {"--remote", "", "the caller is remote, at 38400 bps unless --speed says otherwise"},
    {"--speed", "BPS", "the caller's speed, 0 to 65535; 0 is the sysop at the local keyboard"},
    {"--avatar", "", "the caller's terminal takes AVATAR instead of ANSI"},
    {"--plain", "", "the caller's terminal takes neither ANSI nor AVATAR"},
    {"--multinode", "", "a multi-node board: the drop files in DIR/NODE1"},
    {"--users", "N", "the number of users, 2 to 10000000 (300 without it)"},
    {"--host", "KIND",
     "the board in a host's own files instead of RemoteAccess's: synchronet, mystic or enigma, "
     "with the drop files it writes"},
    {"--force", "", "replace the files of a board already in DIR"},
}};

constexpr std::string_view kAbout =
    "Writes a complete sample BBS into DIR (made when missing): the BBS's configuration, users, "
    "today's callers, message base, the mailer's mail history, a drop file for one caller, and "
    "the door's own settings, range files and menu screens. Then prints the command that starts "
    "the door on it.\n\n"
    "A DIR that already holds any file the board is made of is refused, with those files listed, "
    "unless --force; even then a directory, FIFO, device or socket in a file's place is refused, "
    "and a symbolic link is written through.";

constexpr std::string_view kExitStatus =
    "0  the board was written\n"
    "1  a file could not be written\n"
    "2  the arguments were wrong, or DIR holds a board's files already";

const vorn::ProgramDescription kProgram{
    .name = "vorn-sample",
    .version = vorn::kVornVersion,
    .usage = kUsage,
    .about = kAbout,
    .options = kOptions,
    .exitStatus = kExitStatus,
};

// A whole decimal number from low to high, or nothing.
std::optional<long> NumberIn(const std::string& text, long low, long high) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number. from_chars stops at the first character that does not fit,
  // so "300x" leaves end short of the text's end and is refused. An empty text, a leading space or
  // plus sign, and a value too large for long are refused as well.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Both limits belong to the range: with 0 and 65535, 65535 passes and 65536 does not.
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool IsExecutable(const std::string& path) {
  // The file type is tested too, because directories commonly carry the execute bit. Both calls
  // follow symbolic links, so a link to the door counts.
  return std::filesystem::is_regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

// The door beside this program (the build directory, or the installed
// bin directory), else the first on the PATH.
std::optional<std::string> FindDoor() {
  // The name is appended directly, so the directory has to bring its own final slash. If it comes
  // back empty, the result is plain "vorn", which fails the test for a full path below, and the
  // search moves on to the PATH.
  const std::string beside = vorn::ExecutableDirectory() + "vorn";
  if (beside.front() == '/' && IsExecutable(beside)) return beside;
  const char* path = std::getenv("PATH");
  // An unset PATH is treated as an empty one: the loop does not run and no door is found.
  std::string_view rest = path == nullptr ? "" : path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    // For the last entry colon is npos, and substr then takes all that is left.
    const std::string_view directory = rest.substr(0, colon);
    // Empty and relative entries depend on the current directory, but the printed command is meant
    // for another one, so only full paths are tried. With "bin::/usr/bin" the one candidate is
    // /usr/bin/vorn.
    if (!directory.empty() && directory.front() == '/') {
      const std::string candidate = std::string(directory) + "/vorn";
      if (IsExecutable(candidate)) return candidate;
    }
    // Without a further colon the rest becomes empty, which ends the loop.
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
  }
  return std::nullopt;
}

// Whether a board of these files may be written into dir: none of them
// there already unless forced, and even then nothing but regular files (or
// links to them) in their places. The reason on standard error when not.
bool MayWrite(const std::string& dir, const std::vector<std::string>& boardFiles, bool force) {
  struct stat info {};
  // A dir that does not exist makes stat fail and is allowed, since the board's writer makes it.
  // stat follows links, so a link to a directory passes.
  if (::stat(dir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
    std::cerr << "vorn-sample: " << dir << ": is not a directory\n";
    return false;
  }
  std::vector<std::string> present;
  for (const std::string& file : boardFiles) {
    // lstat looks at the name itself, so even a link whose target is missing counts as present and
    // is not written through unasked.
    if (::lstat(file.c_str(), &info) == 0) present.push_back(file);
  }
  if (present.empty()) return true;
  // All files in the way are collected before this point, so the refusal lists the full set at
  // once.
  if (!force) {
    std::cerr << "vorn-sample: " << dir << " already holds files of a board, which the sample would"
              << " replace:\n";
    for (const std::string& file : present) std::cerr << "  " << file << "\n";
    std::cerr << "Name a new directory, or give --force to replace them.\n";
    return false;
  }
  for (const std::string& file : present) {
    std::string error;
    // Only success or the reason matters here; the resolved target is dropped. All files are
    // tested before the caller writes any, so one unfit place stops the run with the board
    // untouched.
    if (!vorn::ResolveOutput(file, error)) {
      std::cerr << "vorn-sample: " << error << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

// The arguments are settled first, then the full directory name, then whether its files may be
// written. Only after that is anything created, so each refusal with code 2 leaves the disk as it
// was.
int main(int argc, char** argv) {
  vorn::InstallToolSignalHandlers();
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const vorn::CommandLine line = vorn::ParseCommandLine(kProgram, arguments);
  if (const auto code = vorn::FinishWithoutRunning(kProgram, line)) return *code;
  if (line.operands.empty()) return vorn::RefuseArguments(kProgram, "DIR is missing");
  if (line.operands.size() > 1)
    return vorn::RefuseArguments(kProgram, "one DIR only, not also " + line.operands[1]);
  if (line.operands[0] == "-") {
    return vorn::RefuseArguments(kProgram,
                                 "a sample board is a tree of directories and files; - cannot "
                                 "hold it");
  }

  vorn::fixtures::SampleOptions options;
  options.today = vorn::MakeSystemClock()->now();
  // This comes before --speed so that an explicit speed wins: --remote --speed 9600 gives 9600,
  // and --remote --speed 0 gives 0, the local keyboard.
  if (line.has("--remote")) options.speed = 38400;
  if (const auto speed = line.value("--speed")) {
    const auto bps = NumberIn(*speed, 0, 65535);
    if (!bps) {
      return vorn::RefuseArguments(kProgram,
                                   "--speed takes a number from 0 to 65535, not " + *speed);
    }
    // The range test above makes this cast lossless, 65535 being the largest 16-bit value.
    options.speed = static_cast<std::uint16_t>(*bps);
  }
  if (const auto users = line.value("--users")) {
    const auto count = NumberIn(*users, 2, 10000000);
    if (!count) {
      return vorn::RefuseArguments(kProgram,
                                   "--users takes a number from 2 to 10000000, not " + *users);
    }
    options.users = static_cast<int>(*count);
  }
  // This has to come before the two assignments below, where --plain would otherwise quietly win.
  // With neither option the default emulation of SampleOptions stays.
  if (line.has("--avatar") && line.has("--plain"))
    return vorn::RefuseArguments(kProgram, "--avatar and --plain exclude each other");
  if (line.has("--avatar")) options.emulation = vorn::fixtures::SampleEmulation::kAvatar;
  if (line.has("--plain")) options.emulation = vorn::fixtures::SampleEmulation::kPlain;
  options.multiNode = line.has("--multinode");
  const std::optional<std::string> host = line.value("--host");
  // A host's writer, the name it is known by, and its door command.
  struct HostSample {
    std::string_view kind, name;
    // Plain function pointers let the table be constexpr, and they fix the signatures: each host's
    // writer, command and file list must match these exactly.
    bool (*write)(const std::string&, const vorn::fixtures::SampleOptions&);
    std::string (*command)(const std::string&, const std::string&);
    // The list depends on the directory alone, while SampleBbsFiles also needs the options.
    std::vector<std::string> (*files)(const std::string&);
  };
  constexpr std::array<HostSample, 3> kHosts{{
      {"synchronet", "Synchronet", vorn::fixtures::WriteSynchronetBoard,
       vorn::fixtures::SynchronetDoorCommand, vorn::fixtures::SynchronetBoardFiles},
      {"mystic", "Mystic", vorn::fixtures::WriteMysticBoard, vorn::fixtures::MysticDoorCommand,
       vorn::fixtures::MysticBoardFiles},
      {"enigma", "ENiGMA", vorn::fixtures::WriteEnigmaBoard, vorn::fixtures::EnigmaDoorCommand,
       vorn::fixtures::EnigmaBoardFiles},
  }};
  // After the check below, null means that no --host was given, and the rest of main asks only
  // this pointer which kind of board to write. It points into kHosts, which lasts until main ends.
  const HostSample* hostSample = nullptr;
  for (const HostSample& sample : kHosts) {
    if (host && *host == sample.kind) hostSample = &sample;
  }
  if (host && hostSample == nullptr)
    return vorn::RefuseArguments(kProgram,
                                 "--host takes synchronet, mystic or enigma, not " + *host);

  // The board's files name each other, and the printed command is typed in
  // another directory: both need the board's full name.
  std::error_code error;
  // The directory need not exist for this: the name is only joined to the current directory.
  const std::filesystem::path full = std::filesystem::absolute(line.operands[0], error);
  if (error)
    return vorn::RefuseArguments(kProgram, "DIR " + line.operands[0] + " has no full name");
  // Dots are resolved in the text alone, and the loop then drops the final slash:
  // /bbs/./old/../demo/ becomes /bbs/demo. The size test keeps the root as "/".
  std::string dir = full.lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // The list is built from the same dir and options the writer gets below, so the files tested are
  // meant to be the files written. A writer that gains a file needs it in its list too.
  const std::vector<std::string> boardFiles =
      hostSample != nullptr ? hostSample->files(dir) : vorn::fixtures::SampleBbsFiles(dir, options);
  if (!MayWrite(dir, boardFiles, line.has("--force"))) return vorn::kBadArgumentsExit;
  // A missing door does not stop the run: the command is printed with plain "vorn" in its place,
  // and the note at the end says what to put there.
  const std::optional<std::string> door = FindDoor();
  if (hostSample != nullptr) {
    if (!hostSample->write(dir, options)) {
      std::cerr << "vorn-sample: could not write the sample board into " << dir << "\n";
      return 1;
    }
    std::cout << "A sample " << hostSample->name << " board is in " << dir
              << ". Start the door there with\n"
              << "  " << hostSample->command(dir, door.value_or("vorn")) << "\n";
  } else {
    if (!vorn::fixtures::WriteSampleBbs(dir, options)) {
      std::cerr << "vorn-sample: could not write the sample BBS into " << dir << "\n";
      return 1;
    }
    std::cout << "A sample BBS is in " << dir << ". Start the door there with\n"
              << "  " << vorn::fixtures::SampleDoorCommand(dir, options, door.value_or("vorn"))
              << "\n";
  }
  // The note goes to standard error, after the command it refers to, and the exit code stays 0
  // because the board itself was written.
  if (!door) {
    std::cerr << "vorn-sample: the door (vorn) is neither beside vorn-sample nor on the PATH;"
                 " put its full name in place of vorn\n";
  }
  return 0;
}
