// The door start-up: from a bare process to a session of the BBS.
//
// Where this start-up departs from what a reader of the old drop files would
// assume:
// - A DORINFO speed above 65535 (today's hosts write 57600 or 115200) is
//   stored as 65535: the caller is remote, and the 16-bit field must never
//   wrap to 0, which would make the session local. A negative speed counts
//   as 0, like any line that is not a number. Security and minutes left
//   saturate the same way.
// - A remote session whose COM port is unknown (no DORINFO file was read)
//   uses port 0 rather than the impossible 65535: on this platform the line
//   is chosen by the environment, not by the port number.
// - A CONFIG.RA without a log path keeps the default log in the program's
//   directory, so no log line is lost to an empty file name.
#include "door/session/start_up.h"

#include <utility>
#include <vector>

#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/session/board_files.h"
#include "door/session/dor_info.h"
#include "door/terminal/caller_charset.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "door/terminal/status_line.h"

namespace vorn {

namespace {

constexpr std::string_view kNoBbs = "\xFE NO BBS SYSTEM DETECTED. Halting!";
constexpr std::string_view kBells = "\x07\x07\x07";
constexpr std::string_view kDefaultLog = "VOVE.LOG";
constexpr std::string_view kDoorActivity = "Using a door created with VOVE v3.00";
constexpr std::uint8_t kDefaultStatusColour = 7;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint16_t kTextChatStart = 69;
constexpr std::uint16_t kTextChatEnd = 71;

// A line of the start-up's failure table: on the local screen as always, and
// to the sysop, who would otherwise never see why the door ended.
void Report(Door& door, std::string_view line) {
  WriteLine(door, line);
  door.tellSysop(line);
}

bool Set(const Door& door, std::string_view name) {
  return !door.platform.environment.value(name).empty();
}

// The program chose the drop file (--drop-file, or a host's drop file found).
bool NamedDropFile(const Door& door) {
  return door.hostDrop || !door.session.namedExitInfo.empty() || !door.session.namedDorInfo.empty();
}

// The caller a host's drop file describes, taken as a DORINFO caller is: the
// session writes nothing back. A file that ends before the caller's name
// describes no session.
void TakeHostDrop(Door& door, const HostDropFacts& facts) {
  DoorSession& session = door.session;
  if (facts.openError != 0) {
    Report(door, "\xFE Error opening " + facts.fileName + "!");
    Write(door, kBells);
    throw ProgramExit{0};
  }
  if (!facts.namesTheCaller) {
    Report(door, "\xFE " + DorInfoTooShortText(facts.fileName, facts.lineCount));
    throw ProgramExit{0};
  }
  ApplyHostDrop(session, facts);
}

void SetDefaultStatusColours(Door& door) {
  door.session.configRa().setU8(config_ra::kStatusBackground, kDefaultStatusColour);
  door.session.configRa().setU8(config_ra::kChatMarkerForeground, kDefaultStatusColour);
}

// The program's directory: main sets it from the running executable (or
// VORN_DIR); otherwise the first element of the command line up to its last
// separator.
void FindProgramDir(Door& door) {
  if (!door.session.programDir.empty() || door.arguments.empty()) return;
  const std::string& path = door.arguments.front();
  const std::size_t separator = path.find_last_of("/\\");
  door.session.programDir = separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

}  // namespace

void DetectBbs(Door& door) {
  if (ConfigRaPresent(door.platform.files, RaDirectoryOf(door.platform.environment))) {
    door.session.raSystem = true;
    return;
  }
  door.session.raSystem = false;
  if (Set(door, "DORINFO") || NamedDropFile(door)) return;
  Report(door, kNoBbs);
  Write(door, kBells);
  throw ProgramExit{0};
}

void ReadRaConfig(Door& door) {
  DoorSession& session = door.session;
  DetectMultitasker(door);
  session.raSystemDir = RaDirectoryOf(door.platform.environment);
  session.ConfigRaImage.fill(0);
  session.ModemRaImage.fill(0);

  OpenedBbsFile opened =
      OpenHereOrInSystem(door.platform.files, kConfigRaHere, ConfigRaInSystem(session.raSystemDir));
  DosFile& config = opened.opened.file;
  if (!config.isOpen()) {
    Report(door, "\xFE Error opening CONFIG.RA!");
    session.logFileName = session.raSystemDir + std::string(kDefaultLog);
    SetDefaultStatusColours(door);
  } else {
    ReadImage(config, session.ConfigRaImage);
    config.close();
    session.configRaLoaded = true;
  }

  if (std::as_const(session).configRa().u16(config_ra::kVersion) < config_ra::kLowestVersion) {
    session.raSystemDir = AddBackslash(std::as_const(session).configRa().str(
        config_ra::kSystemDirectory, config_ra::kDirectoryCapacity));
    Report(door, "\xFE Incompatible RA version, exiting!!!");
    throw ProgramExit{0};
  }
  TakeConfigRa(session);

  OpenedBbsFile modemFile =
      OpenHereOrInSystem(door.platform.files, kModemRaHere, ModemRaInSystem(session.raSystemDir));
  DosFile& modem = modemFile.opened.file;
  if (!modem.isOpen()) {
    Report(door, "\xFE Error opening MODEM.RA");
    return;
  }
  ReadImage(modem, session.ModemRaImage);
  // The direct-video and snow-check bytes concern only a DOS console.
}

void CheckDriveLetters(Door& door) {
  std::vector<NamedDosName> names = BoardDosNames(door.platform.environment, door.session);
  names.insert(names.end(), door.settingsNames.begin(), door.settingsNames.end());
  const std::vector<UnmappedDrive> unmapped = door.platform.files.unmappedDrives(names);
  if (unmapped.empty()) return;
  for (const UnmappedDrive& drive : unmapped) Report(door, UnmappedDriveMessage(drive));
  throw ProgramExit{0};
}

void ReadExitInfo(Door& door) {
  DoorSession& session = door.session;
  if (door.hostDrop || !session.namedDorInfo.empty()) return;
  if (session.namedExitInfo.empty() && Set(door, "DORINFO")) return;
  OpenResult opened =
      door.platform.files.open(ExitInfoFileName(session), Access::kRead, Sharing::kDenyWrite);
  if (!opened.ok()) {
    Report(door, "\xFE Error opening EXITINFO.BBS!");
    throw ProgramExit{0};
  }
  const std::size_t size = ReadImage(opened.file, session.ExitInfoImage);
  opened.file.close();
  // A file cut short (left empty by a full disk, say) would read as a local
  // caller with no name; the session never starts on it.
  if (size < exit_info::kFieldsRead) {
    Report(door, "\xFE EXITINFO.BBS is too short (" + Decimal(static_cast<std::int64_t>(size)) +
                     " bytes)!");
    throw ProgramExit{0};
  }
  TakeExitInfo(session);
}

void ReadDorInfo(Door& door) {
  DoorSession& session = door.session;
  session.comPort = 0;
  session.nodeNumber = 1;
  if (door.hostDrop) {
    TakeHostDrop(door, *door.hostDrop);
    return;
  }

  const DorInfoFile chosen = ChooseDorInfoFile(door.platform.environment, session);
  if (chosen.node) session.nodeNumber = *chosen.node;

  OpenResult opened = door.platform.files.open(chosen.name, Access::kRead, Sharing::kDenyWrite);
  if (!opened.ok() && !session.exitInfoLoaded) {
    Report(door, "\xFE Error opening DORINFO?.DEF!");
    Report(door, "\xFE VOVE requires either EXITINFO.BBS (RA) or DORINFO?.DEF!");
    Write(door, kBells);
    throw ProgramExit{0};
  }
  if (opened.ok()) {
    std::size_t lineCount = 0;
    const DorInfoLines lines = ReadDorInfoLines(opened.file, &lineCount);
    opened.file.close();
    // A file that ends before the caller's name (left empty or cut short)
    // would start a session for nobody on a line nobody opened.
    if (!session.exitInfoLoaded && lineCount < kDorInfoCallerLines) {
      Report(door, "\xFE " + DorInfoTooShortText(chosen.name, lineCount));
      throw ProgramExit{0};
    }
    ApplyDorInfo(session, ParseDorInfo(lines));
  }
  if (const auto node = NodeInUserOn(door.platform.files, session)) session.nodeNumber = *node;
}

void OpenFossilPort(Door& door) {
  DoorSession& session = door.session;
  if (session.localSession || session.callerName().empty()) return;
  session.fossilPort = session.comPort == 0 ? 0 : static_cast<std::uint16_t>(session.comPort - 1);
  SetComPort(door, session.fossilPort);
  OpenFossil(door);
}

void OpenSessionScreen(Door& door) {
  door.session.doorStarted = true;
  door.platform.screen.setAttribute(kLightGrey);
  door.output.remoteAttribute = kLightGrey;
  door.platform.screen.clearWindow();
}

void BeginSession(Door& door, const SessionFacts& facts) {
  DoorSession& session = door.session;
  session.ansi = facts.ansi;
  session.avatar = facts.avatar;
  session.speed = facts.speed;
  session.exitInfo().setU16(exit_info::kSpeed, facts.speed);
  session.localSession = facts.speed == 0;
  session.comPort = facts.comPort;
  session.nodeNumber = facts.nodeNumber;
  if (door.onSessionKnown) door.onSessionKnown(session.localSession);
  OpenFossilPort(door);

  InstallDoorDevice(door);
  RunGuard(door);
  ShowStatusPage(door, door.statusLine.mode);
  door.guard.perMinuteHook = WarnTimeLeft;
  door.guard.perIdleMinuteHook = WarnInactivity;
}

void StartDoor(Door& door) {
  DoorSession& session = door.session;
  InstallActivityLog(door);
  // Ctrl-Break never reaches the door on this platform: nothing to switch off.
  session.configRaLoaded = false;
  session.exitInfoLoaded = false;
  door.output.localOnlyOutput = false;
  door.statusLine.mode = StatusLineState::kNoStatusLine;
  FindProgramDir(door);
  session.ExitInfoImage.fill(0);
  session.ConfigRaImage.fill(0);

  DetectBbs(door);
  session.logFileName = session.programDir + std::string(kDefaultLog);
  SetDefaultStatusColours(door);
  if (session.raSystem) ReadRaConfig(door);
  session.ansi = true;

  if (session.doorStarted) return;
  OpenSessionScreen(door);

  CheckDriveLetters(door);
  ReadExitInfo(door);
  ReadDorInfo(door);
  SelectLanguage(door);
  session.chatStartText = GetText(door, kTextChatStart);
  session.chatEndText = GetText(door, kTextChatEnd);
  BeginSession(door, SessionFacts{.ansi = session.ansi,
                                  .avatar = session.avatar,
                                  .speed = std::as_const(session).exitInfo().u16(exit_info::kSpeed),
                                  .comPort = session.comPort,
                                  .nodeNumber = session.nodeNumber});
  WriteActivity(door, kDoorActivity);
  ChooseCallerCharset(door);
  ClearScreen(door);
}

}  // namespace vorn
