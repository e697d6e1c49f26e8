// Loading vorn.cfg and the three range files.
//
// The range files are read the way a Pascal text file gives up integers: blanks
// and line ends before a value are skipped, the value is read up to the next
// blank or line end, and the rest of its line is skipped. A value asked for at
// the end of the file reads as 0, so an empty last line adds a row of 0 and 0.
// A Ctrl-Z ends a text file, as it always did under DOS. Pairs beyond the
// eleventh have no row in the record and are not read. A value that does not
// fit its field in vorn.cfg (16 bits for messages and calls) is refused like
// a malformed one: kept to its low bits it would show and count as another
// number (40000 as -25536).
#include "app/stats_config.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/screen_frame.h"
#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/output_device.h"
#include "platform/dos_files.h"

namespace vorn {

namespace {

namespace sc = stats_config;

constexpr std::uint16_t kMissingFilePause = 5000;
constexpr char kConfigFileName[] = "vorn.cfg";

// Writes the message of a missing file, pauses, logs and ends the run.
[[noreturn]] void EndOnMissingFile(App& app, std::string_view message, std::string_view logLine) {
  WriteLine(app.door, message);
  DoorDelay(app.door, kMissingFilePause);
  WriteLogLine(app.door, logLine);
  ShowExitBanner(app);
}

// A DOS text file read value by value.
class RangeFileReader {
 public:
  explicit RangeFileReader(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}

  bool atEnd() const { return position_ >= text_.size(); }

  // The next value with the rest of its line skipped; nothing when the value
  // is not a number.
  std::optional<std::int32_t> readLine() {
    while (!atEnd() && IsSeparator(text_[position_])) ++position_;
    const std::size_t start = position_;
    valueStart_ = start;
    while (!atEnd() && !IsSeparator(text_[position_])) ++position_;
    const std::string_view token = text_.substr(start, position_ - start);
    skipLine();
    if (token.empty()) return 0;  // the end of the file reads as 0
    return ParseToken(token);
  }

  // The line (from 1) the last value was read from, counting CR LF, LF and a
  // lone CR as one line end each, as the reader does.
  int valueLine() const {
    int line = 1;
    for (std::size_t index = 0; index < valueStart_; ++index) {
      const char ch = text_[index];
      if (ch == '\n' || (ch == '\r' && (index + 1 >= text_.size() || text_[index + 1] != '\n'))) {
        ++line;
      }
    }
    return line;
  }

 private:
  static bool IsSeparator(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

  // An optional sign and decimal digits, within 32 bits.
  static std::optional<std::int32_t> ParseToken(std::string_view token) {
    std::size_t position = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
      negative = token[0] == '-';
      ++position;
    }
    if (position == token.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; position < token.size(); ++position) {
      const char ch = token[position];
      if (ch < '0' || ch > '9') return std::nullopt;
      magnitude = magnitude * 10 + (ch - '0');
      if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
        return std::nullopt;
    }
    if (negative) magnitude = -magnitude;
    if (magnitude > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
  }

  // Past the next line end (CR LF, LF or a lone CR), or to the end.
  void skipLine() {
    while (!atEnd()) {
      const char ch = text_[position_++];
      if (ch == '\n') return;
      if (ch == '\r') {
        if (!atEnd() && text_[position_] == '\n') ++position_;
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t valueStart_ = 0;
};

struct RangeFile {
  std::string_view name;
  std::string_view message;
  std::string_view logLine;
  std::size_t lowOffset;
  std::size_t highOffset;
  std::size_t valueSize;  // bytes of each bound in vorn.cfg: 2 or 4, signed
};

constexpr RangeFile kRangeFiles[] = {
    {"message.cfg", "-!- Error, Message Statistics Configuration File not found!",
     "Error message.cfg file NOT found, returning to BBS", sc::kMessageLow, sc::kMessageHigh, 2},
    {"caller.cfg", "-!- Error, Caller Statistics Configuration File not found!",
     "Error caller.cfg file NOT found, returning to BBS", sc::kCallLow, sc::kCallHigh, 2},
    {"download.cfg", "-!- Error, Download Statistics Configuration File not found!",
     "Error download.cfg file NOT found, returning to BBS", sc::kKilobyteLow, sc::kKilobyteHigh, 4},
};

void StoreBound(StatsConfig& config, const RangeFile& file, std::size_t arrayOffset,
                std::size_t row, std::int32_t value) {
  const std::size_t offset = arrayOffset + file.valueSize * row;
  if (file.valueSize == 2) {
    config.view().setI16(offset, static_cast<std::int16_t>(value));
  } else {
    config.view().setI32(offset, value);
  }
}

RangeFileRead ReadRangeText(StatsConfig& config, const RangeFile& file, const std::string& fileName,
                            std::string_view text) {
  RangeFileReader reader(text);
  RangeFileRead read;
  for (; read.pairs < sc::kRangeRows && !reader.atEnd(); ++read.pairs) {
    const std::size_t row = read.pairs;
    for (const std::size_t arrayOffset : {file.lowOffset, file.highOffset}) {
      const std::optional<std::int32_t> value = reader.readLine();
      if (!value) {
        VORN_FILE_ERROR(dos_error::kInvalidNumber,
                        (FileFault{fileName, reader.valueLine(), "not a number"}));
      }
      if (file.valueSize == 2 && (*value < std::numeric_limits<std::int16_t>::min() ||
                                  *value > std::numeric_limits<std::int16_t>::max())) {
        VORN_FILE_ERROR(dos_error::kInvalidNumber,
                        (FileFault{fileName, reader.valueLine(), "a number past 16 bits"}));
      }
      StoreBound(config, file, arrayOffset, row, *value);
    }
  }
  read.pairsLeftOver = !reader.atEnd();
  return read;
}

std::string ConfigFileName(const App& app) {
  return StatsConfigFileName(app.door.session.programDir);
}

}  // namespace

std::string StatsConfigFileName(const std::string& programDir) {
  return programDir + kConfigFileName;
}

std::string RangeFileName(const std::string& programDir, RangeFileKind kind) {
  return programDir + std::string(kRangeFiles[static_cast<std::size_t>(kind)].name);
}

std::vector<NamedDosName> SettingsDosNames(const StatsConfig& config) {
  std::vector<NamedDosName> names{{"bbs_system_dir of vorn.cfg", config.bbsSystemDir()}};
  if (config.mailHistory()) {
    names.push_back({"inbound_history of vorn.cfg", config.inboundHistoryPath()});
    names.push_back({"outbound_history of vorn.cfg", config.outboundHistoryPath()});
  }
  std::erase_if(names, [](const NamedDosName& named) { return named.name.empty(); });
  return names;
}

std::vector<NamedDosName> PeekSettingsDosNames(const DosFiles& files,
                                               const std::string& programDir) {
  StatsConfig config;
  try {
    if (!ReadStatsConfig(config, files, StatsConfigFileName(programDir), Access::kRead,
                         Sharing::kCompatible)
             .recordRead) {
      return {};
    }
  } catch (const RunTimeError&) {
    return {};
  }
  return SettingsDosNames(config);
}

std::string UnwritableSettingsText(int systemError) {
  std::string reason;
  switch (systemError) {
    case ENXIO:
      reason = "it is not a regular file";
      break;
    case EWOULDBLOCK:
      reason = "another program holds it locked";
      break;
    default:
      reason = std::strerror(systemError);
  }
  return "vorn.cfg cannot be written: " + reason;
}

StatsConfigRead ReadStatsConfig(StatsConfig& config, const DosFiles& files,
                                const std::string& fileName, Access access, Sharing sharing) {
  StatsConfigRead result;
  OpenResult opened = files.open(fileName, access, sharing);
  if (!opened.ok()) {
    result.openError = opened.error;
    result.openSystemError = opened.systemError;
    result.openLocked = opened.locked;
    return result;
  }
  // The last whole record is the one kept; a shorter tail holds no record.
  std::array<std::uint8_t, sc::kSize> record{};
  for (;;) {
    const RecordRead read = opened.file.readRecord(record);
    if (read == RecordRead::kRecord) {
      config.image = record;
      result.recordRead = true;
      continue;
    }
    if (read == RecordRead::kError)
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
    break;
  }
  result.size = opened.file.size();
  return result;
}

std::optional<RangeFileRead> ReadRangeFile(StatsConfig& config, const DosFiles& files,
                                           const std::string& programDir, RangeFileKind kind) {
  const std::string fileName = RangeFileName(programDir, kind);
  const std::optional<std::string> text = files.readAll(fileName);
  if (!text) return std::nullopt;
  return ReadRangeText(config, kRangeFiles[static_cast<std::size_t>(kind)], fileName, *text);
}

void LoadStatsConfig(App& app) {
  constexpr std::string_view kConfigMessage = "-!- Error, Configuration File not found!";
  const StatsConfigRead read =
      ReadStatsConfig(app.config, app.door.platform.files, ConfigFileName(app), Access::kReadWrite,
                      Sharing::kCompatible);
  if (read.openError != 0) {
    // A file that is there but refused (read-only, held, not a regular file)
    // is said to be so, with the reason, to the caller and the sysop, and the
    // log names it; the run then ends as for a missing file.
    if (!dos_error::IsMissing(read.openError)) {
      WriteLogLine(app.door, FileFaultText(FileFault{ConfigFileName(app), 0,
                                                     "cannot be opened for reading and writing"}));
      const std::string refusal = UnwritableSettingsText(read.openSystemError);
      app.door.tellSysop(refusal);
      EndOnMissingFile(app, refusal, "Error Vorn.cfg file NOT found, returning to BBS");
    }
    EndOnMissingFile(app, kConfigMessage, "Error Vorn.cfg file NOT found, returning to BBS");
  }
  if (!read.recordRead) {
    // A file with no whole record gives no paths, keys or colours to run on
    // (not even a quit key), and writing the bounds back would store a
    // record of zeros over whatever the sysop's file held: it counts as
    // missing, and the file stays as it is.
    EndOnMissingFile(app, kConfigMessage,
                     "Error " + ConfigFileName(app) + " holds no whole record (" +
                         std::to_string(read.size) + " of " + std::to_string(sc::kSize) +
                         " bytes), returning to BBS");
  }
}

void LoadRangeFiles(App& app) {
  OpenResult opened =
      app.door.platform.files.open(ConfigFileName(app), Access::kReadWrite, Sharing::kCompatible);
  if (!opened.ok()) {
    VORN_FILE_ERROR(opened.error, (FileFault{ConfigFileName(app), 0, "cannot be opened again"}));
  }
  // All three files are read before anything is written back, so a missing
  // file or a bad number leaves vorn.cfg as it was.
  for (std::size_t index = 0; index < std::size(kRangeFiles); ++index) {
    const RangeFile& file = kRangeFiles[index];
    if (!ReadRangeFile(app.config, app.door.platform.files, app.door.session.programDir,
                       static_cast<RangeFileKind>(index))) {
      EndOnMissingFile(app, file.message, file.logLine);
    }
  }
  // Only the first record is rewritten; later records stay as they were.
  if (!opened.file.overwrite(0, std::span<const std::uint8_t>(app.config.image))) {
    VORN_FILE_ERROR(dos_error::kDiskWrite,
                    (FileFault{ConfigFileName(app), 0, "the settings cannot be written back"}));
  }
}

RangeTables BuildRangeTables(const StatsConfig& config) {
  const ConstByteView view = config.view();
  constexpr std::int32_t kOpenRowUpper = 32767;
  RangeTables tables;
  for (std::size_t index = 0; index < sc::kRangeRows; ++index) {
    const bool openRow = index + 1 == sc::kRangeRows;
    RangeRow& message = tables.messages.rows[index];
    message.lower = view.i16(sc::kMessageLow + 2 * index);
    message.upper = openRow ? kOpenRowUpper : view.i16(sc::kMessageHigh + 2 * index);
    RangeRow& call = tables.calls.rows[index];
    call.lower = view.i16(sc::kCallLow + 2 * index);
    call.upper = openRow ? kOpenRowUpper : view.i16(sc::kCallHigh + 2 * index);
    RangeRow& kilobyte = tables.kilobytes.rows[index];
    kilobyte.lower = view.i32(sc::kKilobyteLow + 4 * index);
    kilobyte.upper = openRow ? kOpenRowUpper : view.i32(sc::kKilobyteHigh + 4 * index);
  }
  return tables;
}

}  // namespace vorn
