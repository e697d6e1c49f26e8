// Today's mail sessions of the mailer, read from its INBOUND.HIS and
// OUTBOUND.HIS afresh every time. The first record of each file is passed
// over untested; every later one is today's when its month and day are
// today's (the year is not stored in a way the screens compare).
//
// The remote system's name is what the other mailer announced: it is shown
// as stored and never acts (LiteralText).
#include "history/mail_history.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/progress.h"
#include "app/screen_frame.h"
#include "app/wrapping.h"
#include "door/door.h"
#include "door/session/activity_log.h"
#include "door/session/bbs_formats.h"
#include "door/session/byte_image.h"
#include "door/session/program_exit.h"
#include "door/terminal/guard.h"
#include "door/terminal/output_device.h"
#include "door/terminal/strings.h"
#include "door/terminal/terminal.h"
#include "history/call_files.h"
#include "platform/dos_files.h"

namespace vorn {

namespace {

namespace mh = mail_history_record;

constexpr int kFirstListRow = 6;
constexpr std::uint16_t kWarningPause = 3000;

// What tells the inbound screen from the outbound one.
struct MailScreen {
  std::string_view logLine;  // empty: none
  std::string_view title;
  std::string_view columnHeading;
  std::string_view secondHeading;
  int nameColumn, receivedColumn, sentColumn, addressColumn;
  int lineEndsAfterList;
  std::string_view countLabel;
  std::string_view screenWarning;
  std::string_view logWarning;
};

constexpr MailScreen kInbound{
    "Displaying the In/Outbound Mail History Statistics (FrontDoor or InterMail",
    "Last Inbound Mail Calls to: ",
    ":Time   SystemName                           Received  Sent     NodeNumber ",
    "                                            Bytes     Bytes",
    8,
    45,
    55,
    64,
    1,
    ":Total InBound Mail Calls today :`a",
    "`a14: -!- Warning Inbound.his was _NOT_ found",
    "-!- Warning 'Inbound.His' was _NOT_ found!",
};

constexpr MailScreen kOutbound{
    "",
    "Last OutBound Mail Calls by: ",
    ":Time   SystemName                       Received    Sent      NodeNumber ",
    "                                        Bytes       Bytes",
    8,
    41,
    53,
    63,
    2,
    ":Total Outbound Mail Calls today:`a",
    "`a14: -!- Warning outbound.his was _NOT_ found",
    "-!- Warning 'Outbound.His' was _NOT_ found!",
};

// The warnings are for the sysop alone: the caller sees the cleared screen.
void WarnMissing(App& app, const MailScreen& screen) {
  Door& door = app.door;
  door.output.localOnlyOutput = true;
  WriteLine(door, screen.screenWarning);
  WriteLine(door, "`a14: -!- Please check you setup!");
  WriteLogLine(door, screen.logWarning);
  door.output.localOnlyOutput = false;
  DoorDelay(door, kWarningPause);
}

void WriteMailCall(App& app, const MailScreen& screen, ConstByteView record, int row) {
  Door& door = app.door;
  SetForeground(door, static_cast<std::uint8_t>(app.config.lineColour()));
  MoveCursor(door, 1, row);
  ClearToEndOfLine(door);
  const std::uint16_t minute = record.u16(mh::kMinute);
  Write(door, RightAligned(record.u16(mh::kHour), 2), ":", minute < 10 ? "0" : "", minute);
  MoveCursor(door, screen.nameColumn, row);
  Write(door, LiteralText(record.str(mh::kSystemName, mh::kSystemNameCapacity)));
  MoveCursor(door, screen.receivedColumn, row);
  Write(door, record.i32(mh::kBytesReceived));
  MoveCursor(door, screen.sentColumn, row);
  Write(door, record.i32(mh::kBytesSent));
  MoveCursor(door, screen.addressColumn, row);
  WriteLine(door, record.u16(mh::kZone), ":", record.u16(mh::kNet), "/", record.u16(mh::kNode), ".",
            record.u16(mh::kPoint));
}

void ShowMailScreen(App& app, const MailScreen& screen, const std::string& fileName) {
  Door& door = app.door;
  const StatsConfig& config = app.config;
  if (!config.mailHistory()) return;
  if (!screen.logLine.empty()) WriteLogLine(door, screen.logLine);

  std::int16_t pageLines = kFirstListRow;
  ClearScreen(door);
  SetForeground(door, 15);

  OpenResult opened = OpenCallFile(door, fileName);
  if (!opened.ok()) {
    WarnMissing(app, screen);
    return;
  }
  DosFile& file = opened.file;

  WriteLine(door, screen.title, door.session.bbsName);
  WriteSeparator(app);
  WriteLine(door, "`a", config.headingColour(), screen.columnHeading);
  WriteLine(door, screen.secondHeading);
  WriteSeparator(app);

  std::int64_t listedCount = 0;
  int screenRow = kFirstListRow;
  std::int64_t totalReceived = 0;
  std::int64_t totalSent = 0;
  // A short screen wraps this 16-bit mark out of the page counter's reach.
  const auto pageMark = static_cast<std::uint16_t>(door.session.screenLength() - 4);

  std::array<std::uint8_t, mh::kSize> buffer{};
  std::int64_t position = 0;
  bool firstRecord = true;
  while (!AtEndOfCallFile(file, fileName, position)) {
    if (const RecordRead read = file.readRecord(buffer); read != RecordRead::kRecord) {
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
    }
    position += static_cast<std::int64_t>(mh::kSize);
    const ConstByteView record{std::span<const std::uint8_t>(buffer)};
    if (!firstRecord) {
      if (record.u16(mh::kMonth) == app.today.month && record.u16(mh::kDay) == app.today.day) {
        WriteMailCall(app, screen, record, screenRow);
        AddTo(totalReceived, record.i32(mh::kBytesReceived));
        AddTo(totalSent, record.i32(mh::kBytesSent));
        AddOne(listedCount);
        NextListRow(screenRow);
        AddOne(pageLines);
      } else {
        MoveCursor(door, 70, 1);
        ShowProgress(app);
      }
    }
    firstRecord = false;
    // Tested after every record, the passed-over first one included.
    if (pageLines == pageMark) {
      PressEnterLine(app);
      pageLines = 0;
    }
  }
  file.close();
  for (int i = 0; i < screen.lineEndsAfterList; ++i) WriteLine(door);

  MoveCursor(door, 1, screenRow + 1);
  WriteLine(door, "`a", config.labelColour(), screen.countLabel, config.valueColour(), ": ",
            listedCount);
  Write(door, "`a", config.labelColour(), ":Total bytes reveived/sent today:`a",
        config.valueColour(), ":");
  MoveCursor(door, screen.receivedColumn, screenRow + 2);
  Write(door, totalReceived);
  MoveCursor(door, screen.sentColumn, screenRow + 2);
  WriteLine(door, totalSent);
  SetForeground(door, 12);
  PressEnter(app);
}

}  // namespace

void ShowMailHistory(App& app) {
  ShowInboundHistory(app);
  ShowOutboundHistory(app);
}

void ShowInboundHistory(App& app) {
  ShowMailScreen(app, kInbound, app.config.inboundHistoryPath());
}

void ShowOutboundHistory(App& app) {
  ShowMailScreen(app, kOutbound, app.config.outboundHistoryPath());
}

}  // namespace vorn
