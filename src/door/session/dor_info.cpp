// The definitions of what dor_info.h declares.
#include "door/session/dor_info.h"

#include <algorithm>
#include <string_view>

#include "door/records/program_exit.h"
#include "door/terminal/cp437_text.h"

namespace vorn {

namespace {

// A line is read up to 80 characters, the last names up to 50.
constexpr std::size_t kLineLength = 80;
constexpr std::size_t kNameLength = 50;
constexpr std::size_t kSysopLastNameLine = 3;
constexpr std::size_t kUserLastNameLine = 8;
constexpr std::size_t kComPortDigit = 3;  // "COM2": the fourth character
constexpr std::uint16_t kScreenLength = 23;

// Clamping holds a number at the nearest end of the range: 70000 becomes 65535, where a bare cast
// would wrap to 4464, and -5 becomes 0.
std::uint16_t Saturated16(std::int32_t value) {
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, 0xFFFF));
}

// Trimming comes after the join, so a missing last name leaves no blank at the end of the first.
std::string JoinedName(std::string_view first, std::string_view last, std::size_t capacity) {
  return Capped(TrimBlanks(std::string(first) + " " + std::string(last)), capacity);
}

void SetBits(ByteView view, std::size_t offset, std::uint8_t bits) {
  view.setU8(offset, static_cast<std::uint8_t>(view.u8(offset) | bits));
}

// The caller's values, for a session without EXITINFO.BBS.
void TakeCaller(DoorSession& session, const DorInfo& info) {
  ByteView exitInfo = session.exitInfo();
  ByteView caller = session.caller();
  exitInfo.setU16(exit_info::kSpeed, info.speed);
  if (info.chatRequested) exitInfo.setU8(exit_info::kChatRequested, 1);
  caller.setStr(user_record::kName, user_record::kNameCapacity, info.callerName);
  caller.setStr(user_record::kCity, user_record::kCityCapacity, info.city);
  if (info.ansi) {
    session.ansi = true;
    SetBits(caller, user_record::kAttribute, user_record::kAttributeAnsi);
  }
  if (info.avatar) {
    session.avatar = true;
    SetBits(caller, user_record::kAttribute2, user_record::kAttribute2Avatar);
  }
  caller.setU16(user_record::kSecurity, info.security);
  exitInfo.setU16(exit_info::kTimeLimit, info.minutesLeft);
  // The settings a DORINFO file cannot carry.
  SetBits(caller, user_record::kAttribute,
          user_record::kAttributeClearScreen | user_record::kAttributeDorInfo);
  caller.setU16(user_record::kScreenLength, kScreenLength);
  SetBits(caller, user_record::kAttribute2, user_record::kAttribute2DorInfo);
  caller.setU8(user_record::kLanguage, 1);
  caller.setU8(user_record::kDateFormat, 1);
}

}  // namespace

DorInfoLines ReadDorInfoLines(DosFile& file, std::size_t* lineCount) {
  DorInfoLines lines;
  std::size_t ended = 0;
  std::string line;
  // The limit is that of the line now being read, number ended + 1, so it moves on as soon as
  // endLine has counted one.
  auto capacity = [&ended] {
    const std::size_t number = ended + 1;
    return number == kSysopLastNameLine || number == kUserLastNameLine ? kNameLength : kLineLength;
  };
  // A line keeps one byte more than it is read with, so that the CR of a
  // CR LF right behind the kept text is still seen here and dropped.
  auto endLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The right side of an assignment is evaluated first (since C++17), so capacity() still sees
    // this line's number before ended++ moves to the next.
    lines[ended++] = Capped(line, capacity());
    line.clear();
  };
  std::array<std::uint8_t, 4096> chunk{};
  while (ended < lines.size()) {
    const long count = file.read(chunk);
    if (count < 0) VORN_RUNTIME_ERROR(dos_error::kDiskRead);
    if (count == 0) break;
    // The count of lines is tested for each byte as well: after the twelfth line, another LF in
    // the same chunk would write past the array.
    for (long i = 0; i < count && ended < lines.size(); ++i) {
      const char ch = static_cast<char>(chunk[static_cast<std::size_t>(i)]);
      if (ch == '\n') {
        endLine();
      } else if (line.size() <= capacity()) {
        // An 80-character line with its CR fits in the 81 bytes kept; what follows in a longer
        // line is dropped until its LF.
        line.push_back(ch);
      }
    }
  }
  // A last line without LF still counts, while a file ending in LF leaves nothing here and gains
  // no extra line.
  if (!line.empty() && ended < lines.size()) endLine();
  if (lineCount != nullptr) *lineCount = ended;
  return lines;
}

std::string DorInfoTooShortText(const std::string& fileName, std::size_t lineCount) {
  // Only the part behind the last slash, backslash or colon is shown: C:\BBS\dorinfo1.def with one
  // line gives "DORINFO1.DEF is too short to name the caller (1 line)!".
  const std::size_t separator = fileName.find_last_of("/\\:");
  const std::string base =
      separator == std::string::npos ? fileName : fileName.substr(separator + 1);
  return UpperCase(base) + " is too short to name the caller (" +
         Decimal(static_cast<std::int64_t>(lineCount)) + (lineCount == 1 ? " line)!" : " lines)!");
}

DorInfo ParseDorInfo(const DorInfoLines& lines) {
  DorInfo info;
  info.bbsName = Capped(lines[0], config_ra::kBbsNameCapacity);
  info.sysopName = JoinedName(lines[1], lines[2], config_ra::kSysopNameCapacity);
  const std::string& port = lines[3];
  // COM2 has four characters, so index 3 gives '2' - '0' = 2. A shorter line leaves comPort empty,
  // and ApplyDorInfo then keeps the session's port.
  if (port.size() > kComPortDigit) {
    info.comPort = static_cast<std::uint8_t>(port[kComPortDigit] - '0');
  }
  const std::string& speedLine = lines[4];
  const std::size_t blank = speedLine.find(' ');
  // A line such as "19200 BAUD" gives 19200, but "19200" alone gives 0, because the blank is what
  // marks the end of the number.
  info.speed = Saturated16(blank == std::string::npos ? 0 : ToInteger(speedLine.substr(0, blank)));
  info.chatRequested = lines[5] == "1";
  info.callerName = JoinedName(lines[6], lines[7], user_record::kNameCapacity);
  info.city = Capped(lines[8], user_record::kCityCapacity);
  const char graphics = lines[9].empty() ? '\0' : lines[9][0];
  info.ansi = graphics == '1' || graphics == '3';
  info.avatar = graphics == '2' || graphics == '3';
  info.security = Saturated16(ToInteger(lines[10]));
  info.minutesLeft = Saturated16(ToInteger(lines[11]));
  return info;
}

void ApplyDorInfo(DoorSession& session, const DorInfo& info) {
  if (info.comPort) session.comPort = *info.comPort;
  // This flag and exitInfoLoaded decide what the drop file may still set, so CONFIG.RA and
  // EXITINFO.BBS have to be taken before this runs.
  if (!session.configRaLoaded) {
    session.bbsName = info.bbsName;
    session.sysopName = info.sysopName;
  }
  if (!session.exitInfoLoaded) TakeCaller(session, info);
}

void ApplyHostDrop(DoorSession& session, const HostDropFacts& facts) {
  session.hostDropFile = facts.fileName;
  session.callerHandle = facts.handle;
  session.callerRecordNumber = facts.recordNumber;
  // comPort is not filled in below, so the port the session already has survives ApplyDorInfo.
  DorInfo info;
  info.bbsName = Capped(facts.bbsName, config_ra::kBbsNameCapacity);
  info.speed = facts.speed;
  info.callerName = Capped(facts.realName, user_record::kNameCapacity);
  info.city = Capped(facts.city, user_record::kCityCapacity);
  info.ansi = facts.ansi;
  info.avatar = facts.avatar;
  info.security = facts.security;
  info.minutesLeft = facts.minutesLeft;
  ApplyDorInfo(session, info);
  // This must follow ApplyDorInfo, whose TakeCaller puts 23 into the same field: set earlier, a
  // length of 50 from the host would be overwritten.
  if (facts.screenLength) session.caller().setU16(user_record::kScreenLength, *facts.screenLength);
  session.nodeNumber = facts.node.value_or(1);
}

}  // namespace vorn
