#include "door/session/board_files.h"

#include <array>
#include <utility>

#include "door/session/bbs_formats.h"
#include "door/session/door_session.h"
#include "door/session/program_exit.h"
#include "door/terminal/strings.h"
#include "platform/environment.h"

namespace vorn {

namespace {

// A DORINFO line is read up to 80 characters, the last names up to 50.
constexpr int kDorInfoLines = 12;
constexpr std::size_t kDorInfoLineLength = 80;
constexpr std::size_t kDorInfoNameLength = 50;
constexpr int kSysopLastNameLine = 3;
constexpr int kUserLastNameLine = 8;

}  // namespace

std::string RaDirectoryOf(const Environment& environment) {
  return AddBackslash(environment.value("RA"));
}

std::string ConfigRaInSystem(const std::string& raDirectory) { return raDirectory + "Config.RA"; }

bool ConfigRaPresent(const DosFiles& files, const std::string& raDirectory) {
  return files.exists("Config.RA") || files.exists(ConfigRaInSystem(raDirectory));
}

OpenedBbsFile OpenHereOrInSystem(const DosFiles& files, std::string_view hereName,
                                 const std::string& systemName) {
  OpenedBbsFile found{files.open(hereName, Access::kRead, Sharing::kDenyWrite),
                      std::string(hereName)};
  if (!found.opened.ok()) {
    found.opened = files.open(systemName, Access::kRead, Sharing::kDenyWrite);
    found.name = systemName;
  }
  return found;
}

std::size_t ReadImage(DosFile& file, std::span<std::uint8_t> image) {
  std::size_t filled = 0;
  while (filled < image.size()) {
    const long count = file.read(image.subspan(filled));
    if (count < 0) VORN_RUNTIME_ERROR(dos_error::kDiskRead);
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

void TakeConfigRa(DoorSession& session) {
  const ConstByteView image = std::as_const(session).configRa();
  session.raSystemDir =
      AddBackslash(image.str(config_ra::kSystemDirectory, config_ra::kDirectoryCapacity));
  session.bbsName = image.str(config_ra::kBbsName, config_ra::kBbsNameCapacity);
  session.sysopName = image.str(config_ra::kSysopName, config_ra::kSysopNameCapacity);
  // A CONFIG.RA without a log path keeps the log the session had.
  const std::string logFile =
      TrimBlanks(image.str(config_ra::kLogFile, config_ra::kLogFileCapacity));
  if (!logFile.empty()) session.logFileName = logFile;
  session.multiNode = image.u8(config_ra::kMultiNode) != 0;
  session.shortLogLines = image.u8(config_ra::kShortLogLines) != 0;
  session.nodeFileDir = image.str(config_ra::kNodeFileDirectory, config_ra::kDirectoryCapacity);
}

std::string DropFileDirectory(const DoorSession& session) {
  if (session.configRa().u8(config_ra::kMultiNode) != 0) return "";
  return session.raSystemDir;
}

// The first twelve lines of a DORINFO file, each cut to the length it is
// read with. The file is read in pieces, so a huge file or a huge line costs
// no memory; CR LF and LF end a line alike.
std::vector<std::string> ReadDorInfoLines(DosFile& file) {
  std::vector<std::string> lines;
  std::string line;
  auto capacity = [&lines] {
    const int number = static_cast<int>(lines.size()) + 1;
    return number == kSysopLastNameLine || number == kUserLastNameLine ? kDorInfoNameLength
                                                                       : kDorInfoLineLength;
  };
  // A line keeps one byte more than it is read with, so that the CR of a
  // CR LF right behind the kept text is still seen here and dropped.
  auto endLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(Capped(line, capacity()));
    line.clear();
  };
  std::array<std::uint8_t, 4096> chunk{};
  while (static_cast<int>(lines.size()) < kDorInfoLines) {
    const long count = file.read(chunk);
    if (count < 0) VORN_RUNTIME_ERROR(dos_error::kDiskRead);
    if (count == 0) break;
    for (long i = 0; i < count && static_cast<int>(lines.size()) < kDorInfoLines; ++i) {
      const char ch = static_cast<char>(chunk[static_cast<std::size_t>(i)]);
      if (ch == '\n') {
        endLine();
      } else if (line.size() <= capacity()) {
        line.push_back(ch);
      }
    }
  }
  if (!line.empty() && static_cast<int>(lines.size()) < kDorInfoLines) endLine();
  lines.resize(kDorInfoLines);
  return lines;
}

std::string DorInfoBbsName(const std::vector<std::string>& lines) {
  return lines.empty() ? std::string() : Capped(lines[0], config_ra::kBbsNameCapacity);
}

}  // namespace vorn
