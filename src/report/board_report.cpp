// Reading a board for its web page.
//
// Where the door answers a file with a message on its screen and goes on,
// the page has nobody to tell, so most such files end the run here instead,
// leaving the earlier page in place: a missing USERS.BBS, MSGINFO.BBS or
// mail history file (with the mail screens on) is a failure. Two are not:
// a missing LASTCALL.BBS is a day without callers yet, as the door shows
// it, and a missing drop file leaves the total calls unknown, since the
// report runs between sessions.
//
// A host's board (Synchronet and the others) is read through the board
// layer: its user base is required as USERS.BBS is, its callers of today
// may be missing, and a figure it does not keep stays unknown. It keeps no
// mail history: those parts stay empty.
#include "report/board_report.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "board/board_sources.h"
#include "board/drop_file_plan.h"
#include "board/host_drop_files.h"
#include "board/user_record.h"
#include "door/records/bbs_formats.h"
#include "door/records/door_session.h"
#include "door/records/program_exit.h"
#include "door/session/board_files.h"
#include "door/session/dor_info.h"
#include "door/terminal/cp437_text.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "report/calendar.h"
#include "stats/general_stats.h"
#include "stats/tally.h"
#include "stats/user_scan.h"

namespace vorn {

namespace {

// The host path a DOS name opens, made absolute, for the sysop's message.
std::string HostPath(const DosFiles& files, std::string_view name) {
  const std::filesystem::path path = files.resolve(name);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path.string() : absolute.lexically_normal().string();
}

[[noreturn]] void Fail(const DosFiles& files, std::string_view name, std::string_view fault) {
  throw ReportFailure{HostPath(files, name) + ": " + std::string(fault)};
}

std::string OpenFault(int error, bool locked) {
  if (locked) return "cannot be read (locked by another program)";
  switch (error) {
    case dos_error::kFileNotFound:
    case dos_error::kPathNotFound:
      return "missing";
    case dos_error::kAccessDenied:
      return "cannot be read (not readable, or not a regular file)";
    default:
      return "cannot be opened (DOS error " + std::to_string(error) + ")";
  }
}

std::string OpenFault(const OpenResult& opened) { return OpenFault(opened.error, opened.locked); }

// Opens for reading with a shared lock, never waiting for one.
OpenResult OpenShared(const DosFiles& files, const std::string& name) {
  return files.open(name, Access::kRead, Sharing::kDenyWrite);
}

DosFile OpenRequired(const DosFiles& files, const std::string& name) {
  OpenResult opened = OpenShared(files, name);
  if (!opened.ok()) Fail(files, name, OpenFault(opened));
  return std::move(opened.file);
}

// Runs a reading step; a run-time error it raises becomes the failure of
// the file it read.
template <typename Step>
void Reading(const DosFiles& files, const std::string& name, Step step) {
  try {
    step();
  } catch (const RunTimeError& error) {
    if (error.file) {
      const FileFault& fault = *error.file;
      const std::string line = fault.line > 0 ? ", line " + std::to_string(fault.line) : "";
      throw ReportFailure{HostPath(files, fault.fileName) + line + ": " + fault.fault};
    }
    Fail(files, name, "cannot be read (run-time error " + std::to_string(error.code) + ")");
  }
}

// Each whole record of a file in turn, read through a block as the door
// reads them; a record cut short is a failure.
template <std::size_t kSize, typename Visit>
void ForEachRecord(const DosFiles& files, DosFile& file, const std::string& name, Visit visit) {
  BlockReader reader(file);
  std::span<const std::uint8_t> record;
  for (;;) {
    const RecordRead read = reader.viewRecord(kSize, record);
    if (read == RecordRead::kEndOfFile) return;
    if (read != RecordRead::kRecord) Fail(files, name, RecordFault(name, read).fault);
    visit(record);
  }
}

void ReadTotalCalls(const DosFiles& files, DoorSession& session, BoardReport& report);

// The BBS as the door's start-up finds it: CONFIG.RA here or in $RA, else
// the DORINFO file the environment or --drop-file names, with the drop file
// the door's plan takes.
void ReadBbs(const DosFiles& files, const Environment& environment, const DropFilePlan& plan,
             DoorSession& session, BoardReport& report) {
  const std::string raDirectory = RaDirectoryOf(environment);
  session.raSystemDir = raDirectory;
  NameDropFile(plan, session);
  const bool hostDropFile = HostDropOf(plan.kind) != nullptr;
  // A DORINFO file names the board; EXITINFO.BBS, where the door reads it,
  // gives the total calls; a host's drop file gives neither.
  const bool dorInfoNamed =
      !session.namedDorInfo.empty() ||
      (session.namedExitInfo.empty() && !TrimBlanks(environment.value("DORINFO")).empty());
  if (!ConfigRaPresent(files, raDirectory)) {
    if (hostDropFile) return;
    if (!session.namedExitInfo.empty()) {
      ReadTotalCalls(files, session, report);
      return;
    }
    if (!dorInfoNamed) {
      throw ReportFailure{"no BBS found: neither " + HostPath(files, "Config.RA") + " nor " +
                          HostPath(files, ConfigRaInSystem(raDirectory)) +
                          " exists, and DORINFO is not set"};
    }
    const std::string name = ChooseDorInfoFile(environment, session).name;
    DosFile file = OpenRequired(files, name);
    Reading(files, name, [&] { report.bbsName = ParseDorInfo(ReadDorInfoLines(file)).bbsName; });
    return;
  }

  OpenedBbsFile config = OpenHereOrInSystem(files, kConfigRaHere, ConfigRaInSystem(raDirectory));
  if (!config.opened.ok()) Fail(files, config.name, OpenFault(config.opened));
  Reading(files, config.name, [&] { ReadImage(config.opened.file, session.ConfigRaImage); });
  const std::uint16_t version = std::as_const(session).configRa().u16(config_ra::kVersion);
  if (version < config_ra::kLowestVersion) {
    Fail(files, config.name,
         "is of a RemoteAccess version (" + std::to_string(version) +
             ") older than the door reads; the door would refuse to run");
  }
  TakeConfigRa(session);
  report.bbsName = session.bbsName;

  // The door reads EXITINFO.BBS only where no other drop file is named.
  if (dorInfoNamed || hostDropFile) return;
  ReadTotalCalls(files, session, report);
}

// The total calls of EXITINFO.BBS where the door would read it; a missing
// one leaves them unknown.
void ReadTotalCalls(const DosFiles& files, DoorSession& session, BoardReport& report) {
  const std::string exitInfo = ExitInfoFileName(session);
  OpenResult opened = OpenShared(files, exitInfo);
  if (!opened.ok()) {
    if (dos_error::IsMissing(opened.error)) return;
    Fail(files, exitInfo, OpenFault(opened));
  }
  std::size_t size = 0;
  Reading(files, exitInfo, [&] { size = ReadImage(opened.file, session.ExitInfoImage); });
  if (size < exit_info::kFieldsRead) {
    Fail(files, exitInfo,
         "is too short (" + std::to_string(size) + " bytes); the door would refuse to start on it");
  }
  report.totalCalls = std::as_const(session).exitInfo().i32(exit_info::kTotalCalls);
}

// vorn.cfg and the three range files, as the door reads them, without
// writing anything back.
void ReadSettings(const DosFiles& files, const std::string& programDir, BoardReport& report) {
  const std::string configName = StatsConfigFileName(programDir);
  StatsConfigRead read;
  Reading(files, configName, [&] {
    read = ReadStatsConfig(report.config, files, configName, Access::kRead, Sharing::kDenyWrite);
  });
  if (read.openError != 0) Fail(files, configName, OpenFault(read.openError, read.openLocked));
  if (!read.recordRead) {
    Fail(files, configName,
         "holds no whole record (" + std::to_string(read.size) + " of " +
             std::to_string(stats_config::kSize) + " bytes)");
  }
  for (const RangeFileKind kind :
       {RangeFileKind::kMessages, RangeFileKind::kCalls, RangeFileKind::kKilobytes}) {
    const std::string name = RangeFileName(programDir, kind);
    bool found = false;
    Reading(files, name,
            [&] { found = ReadRangeFile(report.config, files, programDir, kind).has_value(); });
    if (!found) Fail(files, name, "missing or cannot be read");
  }
  report.ranges = BuildRangeTables(report.config);
}

void ReadUsers(const DosFiles& files, const BoardPlace& place, BoardReport& report) {
  OpenedUsers users = OpenUsers(place, Sharing::kDenyWrite);
  if (!users.ok()) Fail(files, users.fileName, OpenFault(users.error, users.locked));
  const TallyRules rules = TallyRulesFor(report.config, report.ranges, report.today);
  UserRecord user;
  for (;;) {
    const SourceRead read = users.source->next(user);
    if (read == SourceRead::kEnd) return;
    if (read == SourceRead::kFault) Fail(files, users.fileName, users.source->fault().fault);
    Tally(report.stats, rules, user);
  }
}

void ReadMessageBase(const DosFiles& files, const DoorSession& session, BoardReport& report) {
  const std::string name = MessageInfoFileName(session);
  DosFile file = OpenRequired(files, name);
  std::array<std::uint8_t, message_base_info::kSize> info{};
  Reading(files, name, [&] { ReadMessageBaseRecords(file, name, info); });
  report.totalMessages = TotalMessages(info);
}

void ReadTodaysCallers(const DosFiles& files, BoardReport& report) {
  const std::string name = LastCallFileName(report.config);
  OpenResult opened = OpenShared(files, name);
  if (!opened.ok()) {
    if (dos_error::IsMissing(opened.error)) return;  // no callers today yet
    Fail(files, name, OpenFault(opened));
  }
  const std::string localSpeedText = report.config.localSpeedText();
  ForEachRecord<last_call_record::kSize>(files, opened.file, name,
                                         [&](std::span<const std::uint8_t> record) {
                                           LastCall call = DecodeLastCall(record);
                                           if (call.passedOver) return;
                                           report.callerSummary.count(call, localSpeedText);
                                           report.todaysCallers.push_back(std::move(call));
                                         });
}

MailDay ReadMailDay(const DosFiles& files, const std::string& name, const Date& today) {
  DosFile file = OpenRequired(files, name);
  MailDay day;
  bool firstRecord = true;
  ForEachRecord<mail_history_record::kSize>(files, file, name,
                                            [&](std::span<const std::uint8_t> record) {
                                              // The mailer's first record is no session.
                                              if (std::exchange(firstRecord, false)) return;
                                              MailCall call = DecodeMailCall(record);
                                              if (!IsMailCallOfToday(call, today)) return;
                                              day.summary.count(call);
                                              day.sessions.push_back(std::move(call));
                                            });
  return day;
}

// A host's own figures and callers; an unreadable file of callers fails
// as LASTCALL.BBS does.
void ReadHostBoard(const HostReaders& host, const BoardPlace& place, BoardReport& report) {
  const HostFigures figures = host.figures(place);
  if (figures.totalCalls)
    report.totalCalls = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(*figures.totalCalls, 0, std::numeric_limits<std::int32_t>::max()));
  report.totalMessages = figures.totalMessages;
  HostCallers callers = host.todaysCallers(place);
  if (callers.fault) throw ReportFailure{callers.fault->path + ": " + callers.fault->fault};
  const std::string localSpeedText = report.config.localSpeedText();
  for (LastCall& call : callers.calls) {
    report.callerSummary.count(call, localSpeedText);
    report.todaysCallers.push_back(std::move(call));
  }
}

}  // namespace

MadeAt CurrentLocalTime() { return LocalTimeOf(std::time(nullptr)); }

MadeAt LocalTimeOf(std::int64_t secondsUtc) {
  const auto now = static_cast<std::time_t>(secondsUtc);
  struct tm local {};
  ::localtime_r(&now, &local);
  return MadeAt{local.tm_year + 1900,
                local.tm_mon + 1,
                local.tm_mday,
                local.tm_hour,
                local.tm_min,
                local.tm_sec,
                static_cast<int>(local.tm_gmtoff / 60)};
}

std::int64_t SecondsUtcOf(const MadeAt& madeAt) {
  const Date date{static_cast<std::uint16_t>(madeAt.year), static_cast<std::uint16_t>(madeAt.month),
                  static_cast<std::uint16_t>(madeAt.day)};
  return DayNumber(date) * 86400 + madeAt.hour * 3600 + madeAt.minute * 60 + madeAt.second -
         madeAt.utcOffsetMinutes * 60;
}

BoardReport ReadBoardReport(const DosFiles& files, const Environment& environment,
                            const std::string& programDir, const MadeAt& madeAt,
                            const BoardChoice& board,
                            const std::optional<std::string>& dropFileOption) {
  BoardReport report;
  report.madeAt = madeAt;
  report.today =
      Date{static_cast<std::uint16_t>(madeAt.year), static_cast<std::uint16_t>(madeAt.month),
           static_cast<std::uint16_t>(madeAt.day)};
  DoorSession session;
  session.programDir = programDir;
  const HostReaders* host = ReadersOf(board.kind);
  // A host's board names itself in the DORINFO file the environment gives,
  // when there is one.
  if (host == nullptr || !TrimBlanks(environment.value("DORINFO")).empty())
    ReadBbs(files, environment, ChooseDropFile(files, environment, dropFileOption), session,
            report);
  ReadSettings(files, programDir, report);
  const BoardPlace place{board, files, session, report.config, report.today};
  ReadUsers(files, place, report);
  if (host != nullptr) {
    ReadHostBoard(*host, place, report);
    return report;
  }
  ReadMessageBase(files, session, report);
  ReadTodaysCallers(files, report);
  if (report.config.mailHistory()) {
    report.inbound = ReadMailDay(files, report.config.inboundHistoryPath(), report.today);
    report.outbound = ReadMailDay(files, report.config.outboundHistoryPath(), report.today);
  }
  return report;
}

}  // namespace vorn
