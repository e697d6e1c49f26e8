// The drop files of today's hosts, DOOR32.SYS and DOOR.SYS: what they say of
// the caller and the caller's line. Both are text, CP437, CR LF or LF; a line
// a host leaves out, or writes empty, is not known rather than a fault. Only
// a file that ends before the caller's name describes no session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class DosFile;

enum class HostDropKind { kDoor32, kDoorSys };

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

// The lines the readers take: DOOR32.SYS 11, DOOR.SYS 52.
constexpr std::size_t kDoor32Lines = 11;
constexpr std::size_t kDoorSysLines = 52;
// The lines a file must reach to name its caller: DOOR32.SYS's real name is
// line 6, DOOR.SYS's user name line 10.
constexpr std::size_t kDoor32CallerLines = 6;
constexpr std::size_t kDoorSysCallerLines = 10;

// Up to `most` lines of text, CR LF and LF alike, each cut to 80 characters;
// a last line without its line end counts.
std::vector<std::string> DropFileLines(std::string_view text, std::size_t most);
// The same, read from a file in pieces, so a huge file costs no memory. A
// read error is the run time's disk read error.
std::vector<std::string> ReadDropFileLines(DosFile& file, std::size_t most);

HostDropFile ParseDoor32(const std::vector<std::string>& lines);
HostDropFile ParseDoorSys(const std::vector<std::string>& lines);

// Whether the file reached the line of the caller's name.
bool NamesTheCaller(const HostDropFile& drop);

// The file name as the hosts write it ("DOOR32.SYS", "DOOR.SYS").
std::string_view HostDropFileName(HostDropKind kind);

}  // namespace vorn
