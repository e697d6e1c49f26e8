// What the door knows about the session: filled by the door start-up, read by
// every other part of the door and the application.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "door/records/bbs_formats.h"
#include "door/records/byte_image.h"

namespace vorn {

// The FOSSIL port of a session without a line: a local one.
constexpr std::uint16_t kNoPort = 255;

// What a host's drop file (DOOR32.SYS, DOOR.SYS) told the program about the
// caller, for the start-up; texts CP437, numbers already in the door's ranges.
struct HostDropFacts {
  std::string fileName;  // as the sysop knows it: "DOOR32.SYS"
  int openError = 0;     // the DOS error of an open or read that failed; 0: it was read
  std::size_t lineCount = 0;
  bool namesTheCaller = false;
  std::string realName;
  std::string handle;
  std::string city;
  std::string bbsName;
  std::uint16_t security = 0;
  std::uint16_t minutesLeft = 0;
  std::uint16_t speed = 0;  // bps; 0 for a caller at the host's own keyboard
  std::optional<std::uint8_t> node;
  std::optional<std::uint16_t> screenLength;
  bool ansi = false;
  bool avatar = false;
  std::int64_t recordNumber = 0;  // the host's number of the caller's record; 0 when not given
};

struct DoorSession {
  std::string programDir;   // with a trailing separator
  bool raSystem = false;    // CONFIG.RA was found: a RemoteAccess system
  std::string raSystemDir;  // with a trailing backslash, or empty
  bool configRaLoaded = false;
  std::array<std::uint8_t, config_ra::kSize> ConfigRaImage{};
  std::array<std::uint8_t, modem_ra::kSize> ModemRaImage{};
  bool exitInfoLoaded = false;
  std::array<std::uint8_t, exit_info::kSize> ExitInfoImage{};
  std::uint16_t speed = 0;  // bps; 0 for a local caller
  bool localSession = false;
  bool ansi = false;
  bool avatar = false;
  std::uint8_t comPort = 0;
  std::uint16_t fossilPort = kNoPort;
  std::uint8_t nodeNumber = 1;
  std::string bbsName;
  std::string sysopName;
  std::string logFileName;
  bool multiNode = false;
  std::string nodeFileDir;
  bool shortLogLines = false;
  bool doorStarted = false;
  // A log line was lost this run, and the sysop has been told so.
  bool logLinesLost = false;
  // The drop file --drop-file named, over the board's own rules: an
  // EXITINFO.BBS or a DORINFO file; empty when none was named.
  std::string namedExitInfo;
  std::string namedDorInfo;
  // A session a host's drop file describes: its name (empty for the
  // board's own drop files), the caller's handle and the host's number of
  // the caller's user record (0 when not given), for finding the caller in
  // the host's user base.
  std::string hostDropFile;
  std::string callerHandle;
  std::int64_t callerRecordNumber = 0;
  // Language texts 69 and 71, kept for the sysop chat.
  std::string chatStartText;
  std::string chatEndText;

  ByteView exitInfo() { return ByteView(std::span(ExitInfoImage)); }
  ConstByteView exitInfo() const { return ConstByteView(std::span(ExitInfoImage)); }
  ByteView configRa() { return ByteView(std::span(ConfigRaImage)); }
  ConstByteView configRa() const { return ConstByteView(std::span(ConfigRaImage)); }
  ConstByteView modemRa() const { return ConstByteView(std::span(ModemRaImage)); }
  // The caller's user record inside the drop file.
  ByteView caller() {
    return ByteView(std::span(ExitInfoImage).subspan(exit_info::kUser, user_record::kSize));
  }
  ConstByteView caller() const {
    return ConstByteView(std::span(ExitInfoImage).subspan(exit_info::kUser, user_record::kSize));
  }
  std::string callerName() const {
    return caller().str(user_record::kName, user_record::kNameCapacity);
  }
  std::uint16_t screenLength() const { return caller().u16(user_record::kScreenLength); }
};

}  // namespace vorn
