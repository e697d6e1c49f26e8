// The definitions of what drop_file_plan.h declares.
#include "board/drop_file_plan.h"

#include <algorithm>
#include <limits>

#include "door/records/program_exit.h"
#include "door/session/board_files.h"
#include "platform/dos_files.h"
#include "platform/environment.h"

namespace vorn {

namespace {

// Both limits are tested in FactsOf before the values are narrowed; a node above 255 would not fit
// the eight bits it is stored in.
constexpr std::int64_t kHighestNode = 255;
constexpr std::int64_t kLongestScreen = 255;
constexpr int kFirstPassedDescriptor = 3;  // 0, 1 and 2 are standard input, output and error

// The last slash, backslash or colon ends the directory part, so "C:\BBS\door.sys" gives
// "DOOR.SYS". Bytes outside a to z are left as they are, whatever the locale.
std::string UpperBaseName(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\:");
  std::string base(separator == std::string_view::npos ? path : path.substr(separator + 1));
  for (char& ch : base) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return base;
}

// A field the drop file lacks becomes 0, and one out of range is held at the nearer end: -1 gives
// 0 and 70000 gives 65535.
std::uint16_t Clamped16(std::optional<std::int64_t> value) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value.value_or(0), 0, 0xFFFF));
}

HostDropFacts FactsOf(const HostDropRow& row, const HostDropFile& drop) {
  HostDropFacts facts;
  facts.fileName = std::string(row.fileName);
  facts.lineCount = drop.lineCount;
  facts.namesTheCaller = NamesTheCaller(drop);
  facts.realName = drop.realName;
  facts.handle = drop.handle;
  facts.city = drop.city;
  facts.bbsName = drop.software;
  facts.security = Clamped16(drop.security);
  facts.minutesLeft = Clamped16(drop.minutesLeft);
  facts.speed = Clamped16(drop.speed);
  // A node that is absent or outside 1 to 255 is not clamped, which would name another node; the
  // default of HostDropFacts stays. The screen length below is treated the same way.
  if (drop.node && *drop.node >= 1 && *drop.node <= kHighestNode) {
    facts.node = static_cast<std::uint8_t>(*drop.node);
  }
  if (drop.screenLength && *drop.screenLength >= 1 && *drop.screenLength <= kLongestScreen) {
    facts.screenLength = static_cast<std::uint16_t>(*drop.screenLength);
  }
  facts.ansi = drop.emulation == DropEmulation::kAnsi;
  facts.avatar = drop.emulation == DropEmulation::kAvatar;
  // An absent or negative number becomes 0, the value that means no record number when the caller
  // is looked up.
  facts.recordNumber = std::max<std::int64_t>(drop.recordNumber.value_or(0), 0);
  return facts;
}

}  // namespace

std::optional<DropFileKind> DropFileKindOfName(std::string_view path) {
  const std::string base = UpperBaseName(path);
  if (base == "EXITINFO.BBS") return DropFileKind::kExitInfo;
  // The base name is in upper case by now and compared exactly, so the names in the table have to
  // be in upper case too.
  for (const HostDropRow& row : kHostDropFiles) {
    if (base == row.fileName) return row.kind;
  }
  // DORINFO1.DEF to DORINFO9.DEF, and DORINFO.DEF
  if (base.starts_with("DORINFO") && base.ends_with(".DEF") && base.size() <= 12) {
    // The limit of 12 characters is the length of DORINFO1.DEF, so at most one character may stand
    // between the two parts: DORINFO12.DEF has 13 and is refused.
    return DropFileKind::kDorInfo;
  }
  return std::nullopt;
}

std::optional<std::string> DropFileOptionFault(std::string_view path) {
  if (DropFileKindOfName(path)) return std::nullopt;
  const std::string names = "EXITINFO.BBS, DORINFOn.DEF, " + HostDropFileNames(", ");
  return "--drop-file " + std::string(path) + ": the name is not a drop file's (" + names + ")";
}

DropFilePlan ChooseDropFile(const DosFiles& files, const Environment& environment,
                            const std::optional<std::string>& option) {
  if (option) {
    // A name of no known kind still comes back in the plan, with kNone as its kind;
    // DropFileOptionFault gives the refusal text for such a value.
    return DropFilePlan{DropFileKindOfName(*option).value_or(DropFileKind::kNone), *option,
                        "named by --drop-file"};
  }
  // CONFIG.RA is asked about before the current directory is searched, so on a RemoteAccess board
  // a DOOR.SYS lying there is not taken. DORINFO, when set, gives the same plan in either branch.
  if (ConfigRaPresent(files, RaDirectoryOf(environment))) {
    if (!environment.value("DORINFO").empty()) {
      return DropFilePlan{DropFileKind::kDorInfo, "", "DORINFO names it"};
    }
    return DropFilePlan{DropFileKind::kExitInfo, "", "CONFIG.RA is there: RemoteAccess's rules"};
  }
  if (!environment.value("DORINFO").empty()) {
    return DropFilePlan{DropFileKind::kDorInfo, "", "DORINFO names it"};
  }
  // The first row whose file exists wins, so the order of the table is the order of preference
  // when several drop files lie side by side.
  for (const HostDropRow& row : kHostDropFiles) {
    if (files.exists(row.fileName)) {
      return DropFilePlan{row.kind, std::string(row.fileName), "found in the current directory"};
    }
  }
  return DropFilePlan{};
}

// A plan without a name leaves the session untouched, so RemoteAccess's rules look for the file
// themselves. A host's kinds are not handled here; ReadHostDrop takes their name from the plan.
void NameDropFile(const DropFilePlan& plan, DoorSession& session) {
  if (!plan.named()) return;
  if (plan.kind == DropFileKind::kExitInfo) session.namedExitInfo = plan.name;
  if (plan.kind == DropFileKind::kDorInfo) session.namedDorInfo = plan.name;
}

HostDropRead ReadHostDrop(const DosFiles& files, const DropFilePlan& plan) {
  HostDropRead read;
  const HostDropRow* row = HostDropOf(plan.kind);
  // For a kind without a row the result is empty with openError 0, so absent facts alone do not
  // mean that an open failed.
  if (row == nullptr) return read;
  OpenResult opened = files.open(plan.name, Access::kRead, Sharing::kDenyWrite);
  if (!opened.ok()) {
    read.openError = opened.error;
    read.openLocked = opened.locked;
    return read;
  }
  read.fields = row->parse(ReadDropFileLines(opened.file, row->lines));
  read.facts = FactsOf(*row, read.fields);
  return read;
}

std::optional<int> TelnetSocketOf(const HostDropFile& drop) {
  constexpr std::int64_t kTelnet = 2;
  // An absent comm type also compares unequal to 2, so a file without one gives no socket.
  if (drop.commType != kTelnet || !drop.commHandle) return std::nullopt;
  const std::int64_t handle = *drop.commHandle;
  // The range is checked before narrowing to int. Handle 2 is refused as standard error, 5 is
  // accepted.
  if (handle < kFirstPassedDescriptor || handle > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(handle);
}

}  // namespace vorn
