// Today's callers, read straight from LASTCALL.BBS every time the screen is
// shown. Every record of the file is a call of today (the BBS empties the
// file at midnight); a record whose attribute is 1 is passed over.
//
// Names, handles, cities and times are shown as stored: in-band codes inside
// them are written so that they never act (LiteralText).
#include "history/last_callers.h"

#include <array>
#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/progress.h"
#include "app/screen_frame.h"
#include "app/wrapping.h"
#include "door/door.h"
#include "door/session/activity_log.h"
#include "door/session/bbs_formats.h"
#include "door/session/byte_image.h"
#include "door/session/program_exit.h"
#include "door/terminal/output_device.h"
#include "door/terminal/strings.h"
#include "door/terminal/terminal.h"
#include "history/call_files.h"
#include "platform/dos_files.h"

namespace vorn {

namespace {

namespace lc = last_call_record;

constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kCityWidth = 19;
constexpr int kFirstListRow = 6;
constexpr int kCountWidth = 3;

// The columns of one list line.
constexpr int kCityColumn = 23, kSpeedColumn = 43, kLogOnColumn = 50, kLogOffColumn = 57,
              kTimesCalledColumn = 66, kLineColumn = 73;

// The speed classes of the summary, in the order they are listed.
struct SpeedClass {
  std::uint16_t bps;           // 0: local log-ons
  std::string_view speedText;  // the local speed text that counts a local call here
  std::string_view label;      // after the colour code; 22 visible characters
};

constexpr std::array<SpeedClass, 5> kClasses{{
    {0, "0", ":Total Local Callers : `a"},
    {1200, "1200", ":Callers on  1200 bps: `a"},
    {2400, "2400", ":Callers on  2400 bps: `a"},
    {9600, "9600", ":Callers on  9600 bps: `a"},
    {14400, "14400", ":Callers on 14400 bps: `a"},
}};

// The class a call counts in, or kClasses.size() for none. A local call is
// classed by the sysop's local speed text, any other by its speed exactly.
std::size_t ClassOf(std::uint16_t speed, const std::string& localSpeedText) {
  for (std::size_t i = 0; i < kClasses.size(); ++i) {
    if (speed == 0 ? localSpeedText == kClasses[i].speedText : speed == kClasses[i].bps) return i;
  }
  return kClasses.size();
}

// The lines the caller's screen holds less some, as a 16-bit word: a short
// screen wraps to a mark the page counter never reaches.
std::uint16_t PageMark(const Door& door, std::uint16_t less) {
  return static_cast<std::uint16_t>(door.session.screenLength() - less);
}

void WriteListLine(App& app, ConstByteView record, int row, bool showHandles) {
  Door& door = app.door;
  const std::string shownName = showHandles ? record.str(lc::kHandle, lc::kHandleCapacity)
                                            : record.str(lc::kName, lc::kNameCapacity);
  Write(door, LiteralText(shownName.substr(0, kNameWidth)));
  MoveCursor(door, kCityColumn, row);
  Write(door, LiteralText(record.str(lc::kCity, lc::kCityCapacity).substr(0, kCityWidth)));
  MoveCursor(door, kSpeedColumn, row);
  const std::uint16_t speed = record.u16(lc::kSpeed);
  if (speed == 0) {
    Write(door, app.config.localSpeedText());
  } else {
    Write(door, speed);
  }
  MoveCursor(door, kLogOnColumn, row);
  Write(door, LiteralText(record.str(lc::kLogOnTime, lc::kTimeCapacity)));
  MoveCursor(door, kLogOffColumn, row);
  Write(door, LiteralText(record.str(lc::kLogOffTime, lc::kTimeCapacity)));
  MoveCursor(door, kTimesCalledColumn, row);
  const std::int32_t timesCalled = record.i32(lc::kTimesCalled);
  if (timesCalled == 1) {
    Write(door, "`a", app.config.newCallerColour(), ":New`a", app.config.lineColour(), ":");
  } else {
    Write(door, timesCalled);
  }
  MoveCursor(door, kLineColumn, row);
  WriteLine(door, record.u8(lc::kLine));
}

}  // namespace

void ShowLastCallers(App& app) {
  Door& door = app.door;
  const StatsConfig& config = app.config;
  const bool showHandles = config.showHandles();

  WriteLogLine(door, "Displaying the Last Callers Statistics");
  ClearScreen(door);
  SetForeground(door, 15);
  WriteLine(door, "Last Human Callers at: ", door.session.bbsName);
  WriteSeparator(app);
  WriteLine(door, "`a", config.headingColour(),
            showHandles
                ? ":Users Handle          City                 Bps   Time   Time    Times  Line"
                : ":User Name             City                 Bps   Time   Time    Times  Line");
  WriteLine(door, "                                                Online Offline Called Number");
  WriteSeparator(app);

  const std::string fileName = config.bbsSystemDir() + "lastcall.bbs";
  OpenResult opened = OpenCallFile(door, fileName);
  if (!opened.ok()) {
    WriteLine(door);
    WriteLine(door, "`a15:No Callers today yet!");
    PressEnter(app);
    return;
  }
  DosFile& file = opened.file;

  std::int64_t listedCount = 1;
  int screenRow = kFirstListRow;
  std::int16_t pageLines = kFirstListRow;
  std::array<std::int64_t, kClasses.size()> classCounts{};
  const std::string localSpeedText = config.localSpeedText();

  std::array<std::uint8_t, lc::kSize> buffer{};
  std::int64_t position = 0;
  while (!AtEndOfCallFile(file, fileName, position)) {
    SetForeground(door, static_cast<std::uint8_t>(config.lineColour()));
    MoveCursor(door, 1, screenRow);
    if (const RecordRead read = file.readRecord(buffer); read != RecordRead::kRecord) {
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
    }
    position += static_cast<std::int64_t>(lc::kSize);
    const ConstByteView record{std::span<const std::uint8_t>(buffer)};
    if (record.u8(lc::kAttribute) == 1) continue;

    ClearToEndOfLine(door);
    WriteListLine(app, record, screenRow, showHandles);
    AddOne(listedCount);
    NextListRow(screenRow);
    AddOne(pageLines);

    const std::size_t speedClass = ClassOf(record.u16(lc::kSpeed), localSpeedText);
    if (speedClass < kClasses.size()) AddOne(classCounts[speedClass]);

    if (pageLines == PageMark(door, 4)) {
      PressEnter(app);
      pageLines = 0;
    }
  }
  file.close();
  WriteLine(door);
  SetForeground(door, 11);
  --listedCount;

  // The summary takes at most seven lines: room is made for it first.
  if (pageLines >= PageMark(door, 7)) {
    PressEnterLine(app);
    pageLines = 0;
  }

  WriteLine(door, "`a", config.labelColour(), ":Total Callers today :`a", config.valueColour(),
            ": ", RightAligned(listedCount, kCountWidth));
  for (std::size_t i = 0; i < kClasses.size(); ++i) {
    if (classCounts[i] <= 0) continue;
    WriteLine(door, "`a", config.labelColour(), kClasses[i].label, config.valueColour(), ":",
              RightAligned(classCounts[i], kCountWidth),
              ShareBelowTen(classCounts[i], listedCount) ? " ( " : " (",
              ShareText(classCounts[i], listedCount), "%)");
  }
  PressEnter(app);
}

}  // namespace vorn
