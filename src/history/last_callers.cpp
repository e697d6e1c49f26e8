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

// The lines the caller's screen holds less some, as a 16-bit word: a short
// screen wraps to a mark the page counter never reaches.
std::uint16_t PageMark(const Door& door, std::uint16_t less) {
  return static_cast<std::uint16_t>(door.session.screenLength() - less);
}

void WriteListLine(App& app, const LastCall& call, int row, bool showHandles) {
  Door& door = app.door;
  const std::string& shownName = showHandles ? call.handle : call.name;
  Write(door, LiteralText(shownName.substr(0, kNameWidth)));
  MoveCursor(door, kCityColumn, row);
  Write(door, LiteralText(call.city.substr(0, kCityWidth)));
  MoveCursor(door, kSpeedColumn, row);
  Write(door, SpeedText(call, app.config.localSpeedText()));
  MoveCursor(door, kLogOnColumn, row);
  Write(door, LiteralText(call.logOnTime));
  MoveCursor(door, kLogOffColumn, row);
  Write(door, LiteralText(call.logOffTime));
  MoveCursor(door, kTimesCalledColumn, row);
  if (IsNewCaller(call)) {
    Write(door, "`a", app.config.newCallerColour(), ":New`a", app.config.lineColour(), ":");
  } else {
    Write(door, call.timesCalled);
  }
  MoveCursor(door, kLineColumn, row);
  WriteLine(door, call.line);
}

}  // namespace

std::string SpeedText(const LastCall& call, const std::string& localSpeedText) {
  return call.speed == 0 ? localSpeedText : Decimal(call.speed);
}

void CallerSummary::count(const LastCall& call, const std::string& localSpeedText) {
  AddOne(callers);
  for (std::size_t i = 0; i < kSpeedClasses.size(); ++i) {
    const SpeedClass& speedClass = kSpeedClasses[i];
    if (call.speed == 0 ? localSpeedText == speedClass.speedText : call.speed == speedClass.bps) {
      AddOne(classCounts[i]);
      return;
    }
  }
}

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

  const std::string fileName = LastCallFileName(config);
  OpenResult opened = OpenCallFile(door, fileName);
  if (!opened.ok()) {
    WriteLine(door);
    WriteLine(door, "`a15:No Callers today yet!");
    PressEnter(app);
    return;
  }
  DosFile& file = opened.file;

  int screenRow = kFirstListRow;
  std::int16_t pageLines = kFirstListRow;
  CallerSummary summary;
  const std::string localSpeedText = config.localSpeedText();

  std::array<std::uint8_t, lc::kSize> buffer{};
  BlockReader reader(file);
  std::int64_t position = 0;
  while (!AtEndOfCallFile(file, fileName, position)) {
    SetForeground(door, static_cast<std::uint8_t>(config.lineColour()));
    MoveCursor(door, 1, screenRow);
    if (const RecordRead read = reader.readRecord(buffer); read != RecordRead::kRecord) {
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
    }
    position += static_cast<std::int64_t>(lc::kSize);
    const LastCall call = DecodeLastCall(buffer);
    if (call.passedOver) continue;

    ClearToEndOfLine(door);
    WriteListLine(app, call, screenRow, showHandles);
    summary.count(call, localSpeedText);
    NextListRow(screenRow);
    AddOne(pageLines);

    if (pageLines == PageMark(door, 4)) {
      PressEnter(app);
      pageLines = 0;
    }
  }
  file.close();
  WriteLine(door);
  SetForeground(door, 11);

  // The summary takes at most seven lines: room is made for it first.
  if (pageLines >= PageMark(door, 7)) {
    PressEnterLine(app);
    pageLines = 0;
  }

  const std::int64_t listedCount = summary.callers;
  WriteLine(door, "`a", config.labelColour(), ":Total Callers today :`a", config.valueColour(),
            ": ", RightAligned(listedCount, kCountWidth));
  for (std::size_t i = 0; i < kSpeedClasses.size(); ++i) {
    const std::int64_t classCount = summary.classCounts[i];
    if (classCount <= 0) continue;
    WriteLine(door, "`a", config.labelColour(), kSpeedClasses[i].label, config.valueColour(), ":",
              RightAligned(classCount, kCountWidth),
              ShareBelowTen(classCount, listedCount) ? " ( " : " (",
              ShareText(classCount, listedCount), "%)");
  }
  PressEnter(app);
}

}  // namespace vorn
