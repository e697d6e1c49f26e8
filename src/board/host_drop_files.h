// The drop files of today's hosts, DOOR32.SYS and DOOR.SYS, one row each of
// kHostDropFiles: what they say of the caller and the caller's line. Both are
// text, CP437, CR LF or LF; a line a host leaves out, or writes empty, is not
// known rather than a fault. Only a file that ends before the caller's name
// describes no session.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class DosFile;

// Every drop file the door reads: RemoteAccess's own two, which its rules
// find and read, then the hosts', each a row of kHostDropFiles in this order.
enum class DropFileKind { kNone, kExitInfo, kDorInfo, kDoor32, kDoorSys };
inline constexpr DropFileKind kFirstHostDrop = DropFileKind::kDoor32;
inline constexpr DropFileKind kLastHostDrop = DropFileKind::kDoorSys;
// The kind of a host's drop file: one from kFirstHostDrop to kLastHostDrop.
using HostDropKind = DropFileKind;

enum class DropEmulation { kPlain, kAnsi, kAvatar };

// Each field as the file gives it; nothing where the file leaves it out or
// holds no number there.
struct HostDropFile {
  HostDropKind kind = HostDropKind::kDoor32;
  std::size_t lineCount = 0;  // the lines the file held, up to the last one read
  std::string realName;       // CP437; DOOR.SYS has only the one name
  std::string handle;         // the alias; empty when not given
  std::optional<std::int64_t> security;
  std::optional<std::int64_t> minutesLeft;
  std::optional<DropEmulation> emulation;
  std::optional<std::int64_t> node;
  std::optional<std::int64_t> speed;  // bps; 0 for a caller at the host's own keyboard
  std::optional<std::int64_t> screenLength;
  std::optional<std::int64_t> recordNumber;  // as the host numbers its users
  // DOOR32.SYS only: line 1 (0 local, 1 serial, 2 telnet) and line 2.
  std::optional<std::int64_t> commType;
  std::optional<std::int64_t> commHandle;
  std::string software;  // DOOR32.SYS line 4: the host (or, on some, the board's name)
  std::string city;      // DOOR.SYS line 11
};

// Up to `most` lines of text, CR LF and LF alike, each cut to 80 characters;
// a last line without its line end counts.
std::vector<std::string> DropFileLines(std::string_view text, std::size_t most);
// The same, read from a file in pieces, so a huge file costs no memory. A
// read error is the run time's disk read error.
std::vector<std::string> ReadDropFileLines(DosFile& file, std::size_t most);

HostDropFile ParseDoor32(const std::vector<std::string>& lines);
HostDropFile ParseDoorSys(const std::vector<std::string>& lines);

// The parser sits between the name and the numbers: a row that leaves out a
// column does not compile, or leaves a line number of 0 that the check below
// refuses.
struct HostDropRow {
  HostDropKind kind;
  std::string_view fileName;  // as the hosts write it; found in any letter case
  HostDropFile (*parse)(const std::vector<std::string>& lines);
  std::size_t lines;       // the lines the reader takes
  std::size_t callerLine;  // the line that names the caller: a shorter file names none
};

// In the order the plan looks for them in the current directory.
inline constexpr auto kHostDropFiles = std::to_array<HostDropRow>({
    {DropFileKind::kDoor32, "DOOR32.SYS", ParseDoor32, 11, 6},   // line 6: the real name
    {DropFileKind::kDoorSys, "DOOR.SYS", ParseDoorSys, 52, 10},  // line 10: the user name
});

static_assert(kHostDropFiles.size() == static_cast<std::size_t>(kLastHostDrop) -
                                           static_cast<std::size_t>(kFirstHostDrop) + 1,
              "one row for each kind of host drop file");

constexpr bool HostDropRowsAreWhole() {
  for (std::size_t index = 0; index < kHostDropFiles.size(); ++index) {
    const HostDropRow& row = kHostDropFiles[index];
    if (static_cast<std::size_t>(row.kind) != static_cast<std::size_t>(kFirstHostDrop) + index) {
      return false;
    }
    if (row.fileName.empty()) return false;
    if (row.callerLine < 1 || row.callerLine > row.lines) return false;
  }
  return true;
}
static_assert(HostDropRowsAreWhole(),
              "row n is the host kind numbered n, each with its name and its lines");

// Whether a drop file of this kind is a host's, and its row if so.
constexpr const HostDropRow* HostDropOf(DropFileKind kind) {
  if (kind < kFirstHostDrop || kind > kLastHostDrop) return nullptr;
  return &kHostDropFiles[static_cast<std::size_t>(kind) - static_cast<std::size_t>(kFirstHostDrop)];
}

// The lines the readers take, for their tests and fuzzers.
inline constexpr std::size_t kDoor32Lines = HostDropOf(DropFileKind::kDoor32)->lines;
inline constexpr std::size_t kDoorSysLines = HostDropOf(DropFileKind::kDoorSys)->lines;

// The hosts' file names in the table's order, the separator between two.
std::string HostDropFileNames(std::string_view separator);

// Whether the file reached the line of the caller's name.
bool NamesTheCaller(const HostDropFile& drop);

}  // namespace vorn
