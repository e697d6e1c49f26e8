// A board's statistics read for its web page: every file the door reads,
// found by the door's own rules from the same environment (RA, VORN_DIR,
// VORN_DRIVES), counted by the same code as the door's screens, with no
// drop file or caller needed. Nothing is written; every file is opened with
// a shared lock taken without waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/board_choice.h"
#include "app/compiled_stats.h"
#include "app/date.h"
#include "app/stats_config.h"
#include "history/last_callers.h"
#include "history/mail_history.h"
#include "report/trends.h"

namespace vorn {

class DosFiles;
class Environment;

// Why the board could not be read: a sentence naming the file by its
// resolved path.
struct ReportFailure {
  std::string message;
};

// When the figures were made, in local time, and the local time's offset
// from UTC in minutes.
struct MadeAt {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;
};

MadeAt CurrentLocalTime();
// The local time of a moment, in seconds since 1970 UTC; and back.
MadeAt LocalTimeOf(std::int64_t secondsUtc);
std::int64_t SecondsUtcOf(const MadeAt& madeAt);

// Today's sessions of one mail history file.
struct MailDay {
  std::vector<MailCall> sessions;
  MailSummary summary;
};

struct BoardReport {
  std::string bbsName;  // CP437
  MadeAt madeAt;
  Date today;
  // The BBS's total calls, from the drop file when the door would find one
  // (a host's own figure on a host's board); nothing when not known.
  std::optional<std::int32_t> totalCalls;
  std::optional<std::int64_t> totalMessages;  // nothing when the host keeps no total
  StatsConfig config;
  RangeTables ranges;
  CompiledStats stats;
  std::vector<LastCall> todaysCallers;  // as listed: passed-over records left out
  CallerSummary callerSummary;
  // Only when the mail screens are on.
  std::optional<MailDay> inbound;
  std::optional<MailDay> outbound;
  // The board's figures over time, when a history is kept.
  std::optional<Trends> trends;
};

// Reads the board; throws ReportFailure. The drop file, where one gives the
// total calls or the board's name, is the one --drop-file names, else the
// one the door's plan finds.
BoardReport ReadBoardReport(const DosFiles& files, const Environment& environment,
                            const std::string& programDir, const MadeAt& madeAt,
                            const BoardChoice& board = BoardChoice{},
                            const std::optional<std::string>& dropFileOption = std::nullopt);

}  // namespace vorn
