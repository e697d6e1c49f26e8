// A DORINFOn.DEF drop file: its first twelve lines, the fields the door takes
// from them, and how those enter the session.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "door/records/door_session.h"
#include "platform/dos_files.h"

namespace vorn {

// The twelve lines the door reads.
using DorInfoLines = std::array<std::string, 12>;

// Each field as the door takes it, numbers saturated to their 16 bits.
struct DorInfo {
  std::string bbsName;                  // line 1
  std::string sysopName;                // lines 2 and 3, joined by a blank
  std::optional<std::uint8_t> comPort;  // the digit of "COMn" on line 4, if the line has one
  std::uint16_t speed = 0;              // line 5 up to its first blank; 0 without a blank
  bool chatRequested = false;           // line 6 is "1"
  std::string callerName;               // lines 7 and 8, joined by a blank
  std::string city;                     // line 9
  bool ansi = false;                    // line 10 begins with 1 or 3
  bool avatar = false;                  // line 10 begins with 2 or 3
  std::uint16_t security = 0;           // line 11
  std::uint16_t minutesLeft = 0;        // line 12
};

// The first twelve lines of the file, each cut to the length it is read
// with; missing lines are empty. The file is read in pieces, so a huge file
// or a huge line costs no memory; CR LF and LF end a line alike. A read
// error is the run time's disk read error.
// The number of lines the file held (up to twelve) goes to lineCount when
// one is given.
DorInfoLines ReadDorInfoLines(DosFile& file, std::size_t* lineCount = nullptr);

// A DORINFO file names its caller on lines 7 and 8: one that ends before
// line 7 describes no session.
constexpr std::size_t kDorInfoCallerLines = 7;
// What the start-up says of such a file, or of a host's drop file that ends
// before the caller's name, named as fileName ends.
std::string DorInfoTooShortText(const std::string& fileName, std::size_t lineCount);

// The fields of the twelve lines.
DorInfo ParseDorInfo(const DorInfoLines& lines);

// The port always; the board's names unless CONFIG.RA gave them; the caller,
// with the settings a DORINFO file cannot carry, unless EXITINFO.BBS did.
void ApplyDorInfo(DoorSession& session, const DorInfo& info);

// The caller a host's drop file describes (one that names the caller), taken
// as a DORINFO caller is, with the screen length and node it gives, the
// handle and the host's record number.
void ApplyHostDrop(DoorSession& session, const HostDropFacts& facts);

}  // namespace vorn
