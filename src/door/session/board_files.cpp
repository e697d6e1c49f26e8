// The definitions of what board_files.h declares.
#include "door/session/board_files.h"

#include <array>
#include <utility>

#include "door/records/bbs_formats.h"
#include "door/records/door_session.h"
#include "door/records/program_exit.h"
#include "door/terminal/cp437_text.h"
#include "platform/environment.h"

namespace vorn {

namespace {

// Counting from the end lets any path stand in front: in DORINFO3.DEF, 12 characters long, index
// 12 - 5 = 7 holds the 3.
constexpr std::size_t kNodeDigitFromEnd = 5;  // the n of DORINFOn.DEF
constexpr int kHighestDorInfoNode = 9;

std::string InMessageBase(const DoorSession& session, std::string_view name) {
  return AddBackslash(session.configRa().str(config_ra::kMessageBaseDirectory,
                                             config_ra::kDirectoryCapacity)) +
         std::string(name);
}

}  // namespace

std::string RaDirectoryOf(const Environment& environment) {
  return AddBackslash(environment.value("RA"));
}

std::string ConfigRaInSystem(const std::string& raDirectory) { return raDirectory + "Config.RA"; }

std::string ModemRaInSystem(const std::string& raDirectory) { return raDirectory + "Modem.RA"; }

bool ConfigRaPresent(const DosFiles& files, const std::string& raDirectory) {
  return files.exists("Config.RA") || files.exists(ConfigRaInSystem(raDirectory));
}

std::size_t ReadImage(DosFile& file, std::span<std::uint8_t> image) {
  std::size_t filled = 0;
  // One read may give fewer bytes than asked for, so each round asks only for the unfilled rest:
  // after 1000 of 4096 bytes the next read wants 3096 from offset 1000.
  while (filled < image.size()) {
    const long count = file.read(image.subspan(filled));
    if (count < 0) VORN_RUNTIME_ERROR(dos_error::kDiskRead);
    // A file shorter than the image is no error here; only the returned count tells the caller.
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
  // The flag comes from the CONFIG.RA image, not from session.multiNode, so the image must be in
  // the session before a drop-file name is built.
  if (session.configRa().u8(config_ra::kMultiNode) != 0) return "";
  return session.raSystemDir;
}

std::string ExitInfoFileName(const DoorSession& session) {
  if (!session.namedExitInfo.empty()) return session.namedExitInfo;
  return DropFileDirectory(session) + std::string(kExitInfoName);
}

void TakeExitInfo(DoorSession& session) {
  ByteView exitInfo = session.exitInfo();
  // The view writes into the session's own image, so the raised limit also reaches the BBS when
  // WriteBackExitInfo writes that image.
  if (exitInfo.u16(exit_info::kTimeLimit) == 0) exitInfo.setU16(exit_info::kTimeLimit, 1);
  const ConstByteView caller = std::as_const(session).caller();
  session.ansi = (caller.u8(user_record::kAttribute) & user_record::kAttributeAnsi) != 0;
  session.avatar = (caller.u8(user_record::kAttribute2) & user_record::kAttribute2Avatar) != 0;
  // From here on ApplyDorInfo leaves the caller's values alone, and WriteBackExitInfo, which
  // returns early while this is false, may write the file.
  session.exitInfoLoaded = true;
}

DorInfoFile ChooseDorInfoFile(const Environment& environment, const DoorSession& session) {
  const bool named = !session.namedDorInfo.empty();
  // A file named by --drop-file comes first; the DORINFO variable counts only while CONFIG.RA is
  // not loaded, so configRaLoaded must be settled before this call.
  if (!named && (environment.value("DORINFO").empty() || session.configRaLoaded)) {
    return DorInfoFile{DropFileDirectory(session) + "DorInfo1.Def", std::nullopt};
  }
  DorInfoFile chosen{named ? session.namedDorInfo : TrimBlanks(environment.value("DORINFO")),
                     std::nullopt};
  const std::string& name = chosen.name;
  // DORINFO3.DEF gives 3. A name under five characters gives 0 and an A in the digit's place gives
  // 65 - 48 = 17; the range check below turns both into node 1.
  int node = name.size() >= kNodeDigitFromEnd ? name[name.size() - kNodeDigitFromEnd] - '0' : 0;
  const std::string nodeVariable = environment.value("DORNODE");
  if (!nodeVariable.empty()) node = ToInteger(nodeVariable);
  // A node out of range becomes 1, not the nearest limit: DORNODE=12 means node 1. The check also
  // keeps the cast to eight bits lossless.
  if (node < 1 || node > kHighestDorInfoNode) node = 1;
  chosen.node = static_cast<std::uint8_t>(node);
  return chosen;
}

std::string UserOnFileName(const DoorSession& session) {
  return session.raSystemDir + "UserOn.BBS";
}

std::optional<std::uint8_t> NodeInUserOn(const DosFiles& files, const DoorSession& session) {
  OpenResult opened = files.open(UserOnFileName(session), Access::kRead, Sharing::kDenyNone);
  if (!opened.ok()) return std::nullopt;
  const std::string name = session.callerName();
  std::optional<std::uint8_t> node;
  std::array<std::uint8_t, useron_record::kSize> record{};
  // There is no break at a match, so a later record of the same name replaces the node. Anything
  // but a whole record ends the loop uncompared.
  while (opened.file.readRecord(record) == RecordRead::kRecord) {
    const ConstByteView view(record);
    if (view.str(useron_record::kName, useron_record::kNameCapacity) == name) {
      node = view.u8(useron_record::kLine);
    }
  }
  return node;
}

std::vector<NamedDosName> BoardDosNames(const Environment& environment,
                                        const DoorSession& session) {
  std::vector<NamedDosName> names{
      {"RA", environment.value("RA")},
      {"DORINFO", TrimBlanks(environment.value("DORINFO"))},
  };
  if (session.configRaLoaded) {
    const ConstByteView image = session.configRa();
    auto directory = [&image](std::size_t offset) {
      return image.str(offset, config_ra::kDirectoryCapacity);
    };
    names.push_back({"the system directory of CONFIG.RA", directory(config_ra::kSystemDirectory)});
    names.push_back(
        {"the message-base directory of CONFIG.RA", directory(config_ra::kMessageBaseDirectory)});
    names.push_back(
        {"the text-file directory of CONFIG.RA", directory(config_ra::kDisplayDirectory)});
    names.push_back({"the node directory of CONFIG.RA", directory(config_ra::kNodeFileDirectory)});
    // This is the session's name, not the image's, because TakeConfigRa keeps the earlier log when
    // the image names none.
    names.push_back({"the log of CONFIG.RA", session.logFileName});
  }
  std::erase_if(names, [](const NamedDosName& named) { return TrimBlanks(named.name).empty(); });
  return names;
}

std::string UnmappedDriveMessage(const UnmappedDrive& drive) {
  // The blank after \xFE also ends the hex escape, which would otherwise take the D of Drive as
  // another digit.
  return "\xFE Drive " + std::string(1, drive.letter) + ": of " + drive.named.name +
         " has no directory in VORN_DRIVES!";
}

std::string UsersFileName(const DoorSession& session) {
  return InMessageBase(session, "USERS.BBS");
}

std::string MessageInfoFileName(const DoorSession& session) {
  return InMessageBase(session, "msginfo.bbs");
}

}  // namespace vorn
