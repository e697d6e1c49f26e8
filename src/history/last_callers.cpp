// Today's callers, read straight from LASTCALL.BBS every time the screen is
// shown. Every record of the file is a call of today (the BBS empties the
// file at midnight); a record whose attribute is 1 is passed over.
//
// Names, handles, cities and times are shown as stored: in-band codes inside
// them are written so that they never act (LiteralText).
#include "history/last_callers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/app.h"
#include "app/progress.h"
#include "app/screen_frame.h"
#include "app/table_columns.h"
#include "app/wrapping.h"
#include "board/board_sources.h"
#include "door/records/bbs_formats.h"
#include "door/records/byte_image.h"
#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "history/call_files.h"
#include "platform/dos_files.h"

namespace vorn {

namespace {

namespace lc = last_call_record;

constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kCityWidth = 19;
constexpr int kFirstListRow = 6;
constexpr int kCountWidth = 3;
// The speed column's room, a blank before the next.
constexpr std::size_t kConnectionWidth = 6;

// The columns of one list line.
constexpr int kCityColumn = 23, kSpeedColumn = 43, kLogOnColumn = 50, kLogOffColumn = 57,
              kTimesCalledColumn = 66, kLineColumn = 73;
constexpr int kTimeWidth = static_cast<int>(lc::kTimeCapacity);
constexpr int kNewCallerWidth = 3;  // "New"

// Where the list's last two columns start: the times called and the line.
struct CallColumns {
  int timesCalled = kTimesCalledColumn;
  int line = kLineColumn;
};

// The widest figures of today's calls, taken before the list is drawn.
struct CallWidths {
  int timesCalled = kNewCallerWidth;
  int line = 1;

  void take(const LastCall& call) {
    if (call.timesCalledKnown && !IsNewCaller(call))
      timesCalled = std::max(timesCalled, DecimalWidth(call.timesCalled));
    if (call.lineKnown) line = std::max(line, DecimalWidth(call.line));
  }
};

// A count of calls too wide for its column pushes the line's column right;
// one wider still moves both back left into the blanks after the log-off
// time.
CallColumns PlaceCallColumns(const CallWidths& widths) {
  std::array<TableColumn, 2> columns{
      {{kTimesCalledColumn, widths.timesCalled}, {kLineColumn, widths.line}}};
  PlaceColumns(columns, kLogOffColumn + kTimeWidth + 1);
  return {columns[0].start, columns[1].start};
}

// The lines the caller's screen holds less some, as a 16-bit word: a short
// screen wraps to a mark the page counter never reaches.
std::uint16_t PageMark(const Door& door, std::uint16_t less) {
  // With 2 screen lines and 4 to take off, the result is 65534, more than the signed 16-bit page
  // counter can hold.
  return static_cast<std::uint16_t>(door.session.screenLength() - less);
}

void WriteListLine(App& app, const LastCall& call, const CallColumns& columns, int row,
                   bool showHandles) {
  Door& door = app.door;
  const std::string& shownName = showHandles ? call.handle : call.name;
  Write(door, LiteralText(shownName.substr(0, kNameWidth)));
  MoveCursor(door, kCityColumn, row);
  Write(door, LiteralText(call.city.substr(0, kCityWidth)));
  MoveCursor(door, kSpeedColumn, row);
  // A host's connection text is shown as stored; the sysop's local speed
  // text acts as it always has.
  // A speed or a line the host does not keep leaves its column blank.
  const std::string speed = SpeedText(call, app.config.localSpeedText());
  Write(door, call.connection.empty() ? speed : LiteralText(speed));
  MoveCursor(door, kLogOnColumn, row);
  Write(door, LiteralText(call.logOnTime));
  MoveCursor(door, kLogOffColumn, row);
  Write(door, LiteralText(call.logOffTime));
  MoveCursor(door, columns.timesCalled, row);
  // A count the host does not keep leaves the column blank.
  if (call.timesCalledKnown && IsNewCaller(call)) {
    Write(door, "`a", app.config.newCallerColour(), ":New`a", app.config.lineColour(), ":");
  } else if (call.timesCalledKnown) {
    Write(door, call.timesCalled);
  }
  MoveCursor(door, columns.line, row);
  if (call.lineKnown) {
    WriteLine(door, call.line);
  } else {
    WriteLine(door);
  }
}

void WriteNoCallersYet(App& app) {
  WriteLine(app.door);
  WriteLine(app.door, "`a15:No Callers today yet!");
  PressEnter(app);
}

}  // namespace

std::string SpeedText(const LastCall& call, const std::string& localSpeedText) {
  if (!call.speedKnown) return {};
  if (!call.connection.empty()) return call.connection.substr(0, kConnectionWidth);
  return call.speed == 0 ? localSpeedText : Decimal(call.speed);
}

void CallerSummary::count(const LastCall& call, const std::string& localSpeedText) {
  AddOne(callers);
  // A call that came by a named connection, or at a speed not known, has no
  // speed to be classed by.
  if (!call.connection.empty() || !call.speedKnown) return;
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

  int screenRow = kFirstListRow;
  std::int16_t pageLines = kFirstListRow;
  CallerSummary summary;
  const std::string localSpeedText = config.localSpeedText();
  // The line colour and the row are set before each record is read.
  const auto startRow = [&] {
    SetForeground(door, static_cast<std::uint8_t>(config.lineColour()));
    MoveCursor(door, 1, screenRow);
  };
  // The list is drawn as the calls are read: their widths are taken first.
  CallColumns columns;
  const auto list = [&](const LastCall& call) {
    ClearToEndOfLine(door);
    WriteListLine(app, call, columns, screenRow, showHandles);
    summary.count(call, localSpeedText);
    NextListRow(screenRow);
    AddOne(pageLines);

    if (pageLines == PageMark(door, 4)) {
      PressEnter(app);
      pageLines = 0;
    }
  };

  if (const HostReaders* host = ReadersOf(app.board.kind)) {
    const HostCallers callers = host->todaysCallers(BoardPlaceOf(app));
    if (callers.fault)
      WriteLogLine(door, "-!- Warning " + callers.fault->path + ": " + callers.fault->fault);
    if (callers.calls.empty()) {
      WriteNoCallersYet(app);
      return;
    }
    CallWidths widths;
    for (const LastCall& call : callers.calls) widths.take(call);
    columns = PlaceCallColumns(widths);
    for (const LastCall& call : callers.calls) {
      startRow();
      list(call);
    }
  } else {
    const std::string fileName = LastCallFileName(config);
    OpenResult opened = OpenCallFile(door, fileName);
    if (!opened.ok()) {
      WriteNoCallersYet(app);
      return;
    }
    DosFile& file = opened.file;
    CallWidths widths;
    ReadCallFileAhead(file, fileName, lc::kSize, [&](std::span<const std::uint8_t> record) {
      const LastCall call = DecodeLastCall(record);
      if (!call.passedOver) widths.take(call);
    });
    columns = PlaceCallColumns(widths);
    std::array<std::uint8_t, lc::kSize> buffer{};
    BlockReader reader(file);
    std::int64_t position = 0;
    while (!AtEndOfCallFile(file, fileName, position)) {
      startRow();
      if (const RecordRead read = reader.readRecord(buffer); read != RecordRead::kRecord) {
        VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
      }
      position += static_cast<std::int64_t>(lc::kSize);
      const LastCall call = DecodeLastCall(buffer);
      if (call.passedOver) continue;
      list(call);
    }
    file.close();
  }
  WriteLine(door);
  SetForeground(door, 11);

  // The summary takes at most seven lines: room is made for it first.
  if (pageLines >= PageMark(door, 7)) {
    PressEnterLine(app);
    pageLines = 0;
  }

  const std::int64_t listedCount = summary.callers;
  // Every class count is at most the total: the total's width is the column's.
  const int countWidth = std::max(kCountWidth, DecimalWidth(listedCount));
  WriteLine(door, "`a", config.labelColour(), ":Total Callers today :`a", config.valueColour(),
            ": ", RightAligned(listedCount, countWidth));
  for (std::size_t i = 0; i < kSpeedClasses.size(); ++i) {
    const std::int64_t classCount = summary.classCounts[i];
    if (classCount <= 0) continue;
    WriteLine(door, "`a", config.labelColour(), kSpeedClasses[i].label, config.valueColour(), ":",
              RightAligned(classCount, countWidth),
              ShareBelowTen(classCount, listedCount) ? " ( " : " (",
              ShareText(classCount, listedCount), "%)");
  }
  PressEnter(app);
}

}  // namespace vorn
