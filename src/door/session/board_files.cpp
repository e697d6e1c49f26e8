#include "door/session/board_files.h"

#include <utility>

#include "door/session/bbs_formats.h"
#include "door/session/door_session.h"
#include "door/session/program_exit.h"
#include "door/terminal/strings.h"
#include "platform/environment.h"

namespace vorn {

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

}  // namespace vorn
