// The door's own settings: the 4330-byte vorn.cfg record, the three range
// files that amend its bounds, and the range tables built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "door/records/byte_image.h"
#include "platform/dos_files.h"

namespace vorn {

class App;

namespace stats_config {
constexpr std::size_t kSize = 4330;
constexpr std::size_t kSexSplit = 0;
constexpr std::size_t kBbsSystemDir = 2, kPathCapacity = 255;
constexpr std::size_t kUnusedFirst = 258, kUnusedFirstSize = 512;
constexpr std::size_t kInboundHistoryPath = 770;
constexpr std::size_t kOutboundHistoryPath = 1026;
constexpr std::size_t kMailHistory = 1282;
constexpr std::size_t kLocalSpeedText = 1284;
constexpr std::size_t kMenuKeys = 1540, kMenuKeyCount = 13, kKeySize = 2;
constexpr std::size_t kUnusedSecond = 1566, kUnusedSecondSize = 6;
constexpr std::size_t kQuitKey = 1572;
constexpr std::size_t kRangeRows = 11;
constexpr std::size_t kMessageLow = 1574, kMessageHigh = 1596;    // 11 x signed 16-bit
constexpr std::size_t kCallLow = 1618, kCallHigh = 1640;          // 11 x signed 16-bit
constexpr std::size_t kKilobyteHigh = 1662, kKilobyteLow = 1706;  // 11 x signed 32-bit
constexpr std::size_t kShowHandles = 1750;
constexpr std::size_t kSeparatorColour = 1752;
constexpr std::size_t kHeadingColour = 1754;
constexpr std::size_t kLineColour = 1756;
constexpr std::size_t kHighlightColour = 1758;
constexpr std::size_t kLabelColour = 1760;
constexpr std::size_t kValueColour = 1762;
constexpr std::size_t kNewCallerColour = 1764;
constexpr std::size_t kPromptColour = 1766;
constexpr std::size_t kProgressColour = 1768;
constexpr std::size_t kExcludedNames = 1770, kExcludedNameSize = 256, kExcludedNameCount = 10;
}  // namespace stats_config

// A one-character switch: on for "Y" or "y" only.
bool SwitchOn(const std::string& value);

struct StatsConfig {
  std::array<std::uint8_t, stats_config::kSize> image{};

  ByteView view() { return ByteView(std::span(image)); }
  ConstByteView view() const { return ConstByteView(std::span(image)); }

  std::string text(std::size_t offset) const {
    return view().str(offset, stats_config::kPathCapacity);
  }
  bool sexSplit() const;
  bool mailHistory() const;
  bool showHandles() const;
  std::string bbsSystemDir() const { return text(stats_config::kBbsSystemDir); }
  std::string inboundHistoryPath() const { return text(stats_config::kInboundHistoryPath); }
  std::string outboundHistoryPath() const { return text(stats_config::kOutboundHistoryPath); }
  std::string localSpeedText() const { return text(stats_config::kLocalSpeedText); }
  // Menu entry 1..13 as its one-character string, and its stored character
  // byte (the byte after the length, whatever the length says).
  std::string menuKey(int entry) const;
  std::uint8_t menuKeyByte(int entry) const;
  std::string quitKey() const;
  std::uint8_t quitKeyByte() const;
  std::int16_t colour(std::size_t offset) const { return view().i16(offset); }
  std::int16_t separatorColour() const { return colour(stats_config::kSeparatorColour); }
  std::int16_t headingColour() const { return colour(stats_config::kHeadingColour); }
  std::int16_t lineColour() const { return colour(stats_config::kLineColour); }
  std::int16_t highlightColour() const { return colour(stats_config::kHighlightColour); }
  std::int16_t labelColour() const { return colour(stats_config::kLabelColour); }
  std::int16_t valueColour() const { return colour(stats_config::kValueColour); }
  std::int16_t newCallerColour() const { return colour(stats_config::kNewCallerColour); }
  std::int16_t promptColour() const { return colour(stats_config::kPromptColour); }
  std::int16_t progressColour() const { return colour(stats_config::kProgressColour); }
  // Excluded name 1..10.
  std::string excludedName(int index) const;
  bool isExcluded(const std::string& name) const;
};

struct RangeRow {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
};

// 11 rows; rows 1..10 hold lower <= value <= upper, row 11 value >= lower.
struct RangeTable {
  std::array<RangeRow, stats_config::kRangeRows> rows{};
  RangeRow& row(int number) { return rows[static_cast<std::size_t>(number - 1)]; }
  const RangeRow& row(int number) const { return rows[static_cast<std::size_t>(number - 1)]; }
  // The range rule; each row is tested on its own. Inline: a scan tests
  // every row of all three tables for every user.
  bool contains(int number, std::int64_t value) const {
    const RangeRow& bounds = row(number);
    if (number == static_cast<int>(stats_config::kRangeRows)) return value >= bounds.lower;
    // Both bounds are tested, without a branch between them.
    return (static_cast<int>(bounds.lower <= value) & static_cast<int>(value <= bounds.upper)) != 0;
  }
};

// The bounds of the message, call and kilobyte statistics.
struct RangeTables {
  RangeTable messages;
  RangeTable calls;
  RangeTable kilobytes;
};

// The door's settings files in the program directory (with its separator).
std::string StatsConfigFileName(const std::string& programDir);
enum class RangeFileKind {
  kMessages,
  kCalls,
  kKilobytes
};  // message.cfg, caller.cfg, download.cfg
std::string RangeFileName(const std::string& programDir, RangeFileKind kind);

// What reading vorn.cfg found.
struct StatsConfigRead {
  int openError = 0;        // the DOS error of a refused open; 0 when it opened
  int openSystemError = 0;  // and the system's reason for it
  bool openLocked = false;  // another program's lock refused it
  bool recordRead = false;
  std::int64_t size = 0;
};

// The DOS names of vorn.cfg that the door opens: bbs_system_dir (today's
// callers), and the mail history files when the mail screens are on; empty
// ones are left out.
std::vector<NamedDosName> SettingsDosNames(const StatsConfig& config);

// Those names of the vorn.cfg in programDir, read without a lock and without
// writing; none when it cannot be read, which the door reports later on its
// own terms.
std::vector<NamedDosName> PeekSettingsDosNames(const DosFiles& files,
                                               const std::string& programDir);

// What the door says of a vorn.cfg that is there but cannot be opened for
// writing, with the system's reason (an errno value).
std::string UnwritableSettingsText(int systemError);

// Reads vorn.cfg, opened as asked, into config: the last whole record of the
// file is the one kept, and a file without one leaves config as it was. A
// read error is a run-time error.
StatsConfigRead ReadStatsConfig(StatsConfig& config, const DosFiles& files,
                                const std::string& fileName, Access access, Sharing sharing);
// What reading a range file found: the pairs it gave (at most one a row),
// and whether more followed that have no row and were left unread.
struct RangeFileRead {
  std::size_t pairs = 0;
  bool pairsLeftOver = false;
};
// Reads one range file into the bounds of config, pair n into row n; nothing
// when the file cannot be read. A value that is not a number, or past 16 bits
// for messages and calls, is a run-time error naming the file and line.
std::optional<RangeFileRead> ReadRangeFile(StatsConfig& config, const DosFiles& files,
                                           const std::string& programDir, RangeFileKind kind);

// The door's start-up: vorn.cfg, then the range files, written back into
// vorn.cfg; a missing file ends the run through the exit banner.
void LoadStatsConfig(App& app);
void LoadRangeFiles(App& app);
// The tables from the bounds stored in the settings; the open last row's
// upper bound is 32767 in each.
RangeTables BuildRangeTables(const StatsConfig& config);

}  // namespace vorn
