// The activity log and the user-activity file.
//
// Several nodes append to the same log, so each line (its line end included)
// goes out in one write on a file opened for appending: lines of different
// nodes never interleave. A log that exists but cannot be opened for
// appending is left alone rather than replaced by an empty one, so the BBS's
// own log is never lost to a refused open.
//
// A write cut short (a full disk) is taken off again, so the log never keeps
// a line without its end for the next line of any node to be glued onto;
// the first line lost in a run is told to the sysop on standard error, since
// nobody reads a log for the lines it is missing.
#include "door/session/activity_log.h"

#include <span>
#include <string>

#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/language.h"

namespace vorn {

namespace {

constexpr std::uint16_t kFirstMonthText = 384;  // January; 395 is December
constexpr std::size_t kDatePieceLength = 6;
constexpr std::size_t kActivityCapacity = 70;
constexpr std::string_view kLineEnd = "\r\n";

std::string TwoDigits(int value) { return PadLeft(Decimal(value % 100), 2, '0'); }

// The log file's name: upper-cased, the first "*N" standing for the node.
std::string LogFileName(const Door& door) {
  std::string name = UpperCase(door.session.logFileName);
  const std::size_t placeholder = name.find("*N");
  if (placeholder != std::string::npos) {
    name.replace(placeholder, 2, Decimal(door.session.nodeNumber));
  }
  return name;
}

std::string ActivityFileName(const Door& door) {
  std::string directory = AddBackslash(door.session.nodeFileDir);
  if (directory.empty()) directory = door.session.raSystemDir;
  return directory + "UserDoes." + Decimal(door.session.nodeNumber);
}

}  // namespace

std::string FormatLogLine(Door& door, std::string_view text) {
  const LocalDateTime now = door.platform.clock.now();
  std::string line = "> ";
  if (!door.session.shortLogLines) {
    std::string month;
    if (now.month >= 1 && now.month <= 12) {
      month = GetText(door, static_cast<std::uint16_t>(kFirstMonthText + now.month - 1));
    }
    const std::string date = TwoDigits(now.day) + "-" + month + "-" + TwoDigits(now.year);
    line += date.substr(0, kDatePieceLength);
    line += ' ';
  }
  line += TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) + " ";
  if (door.session.shortLogLines) {
    line += ' ';
  } else {
    line += "RA" + PadLeft(Decimal(door.session.nodeNumber), 2, '0') + " ";
  }
  line += text;
  return line;
}

void WriteLogLine(Door& door, std::string_view text) {
  std::string line = FormatLogLine(door, text);
  line += kLineEnd;
  try {
    const std::string name = LogFileName(door);
    OpenResult opened = door.platform.files.append(name);
    const bool whole = opened.ok() && opened.file.appendWhole(std::span(
                                          reinterpret_cast<const std::uint8_t*>(line.data()),
                                          line.size())) == Appended::kWhole;
    if (!whole && !door.session.logLinesLost) {
      door.session.logLinesLost = true;
      door.tellSysop("vorn: lines of the log " + door.platform.files.resolve(name) +
                     " were lost: it could not be written");
    }
  } catch (...) {
    // The log is never a reason to end the program.
  }
}

void InstallActivityLog(Door& door) { door.logLineSink = WriteLogLine; }

void WriteActivity(Door& door, std::string_view text) {
  if (!door.session.multiNode) return;
  std::string line = Capped(text, kActivityCapacity);
  line += kLineEnd;
  try {
    OpenResult created = door.platform.files.createOwn(ActivityFileName(door));
    if (!created.ok()) return;
    created.file.write(line);
    created.file.close();
  } catch (...) {
    // A lost activity line only leaves the other nodes a stale one.
  }
}

void RemoveActivity(Door& door) {
  try {
    door.platform.files.remove(ActivityFileName(door));
  } catch (...) {
    // A missing file is no error, and neither is one that cannot go.
  }
}

}  // namespace vorn
