// Today's mail sessions of the mailer, read from its INBOUND.HIS and
// OUTBOUND.HIS afresh every time. The first record of each file is passed
// over untested; every later one is today's when its month and day are
// today's (the year is not stored in a way the screens compare).
//
// The remote system's name is what the other mailer announced: it is shown
// as stored and never acts (LiteralText).
#include "history/mail_history.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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
#include "door/terminal/guard.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "history/call_files.h"
#include "platform/dos_files.h"

namespace vorn {

namespace {

namespace mh = mail_history_record;

constexpr int kFirstListRow = 6;
// Older records are passed over with the indicator in the title's row.
constexpr int kProgressColumn = 70, kProgressRow = 1;
constexpr std::uint16_t kWarningPause = 3000;

// What tells the inbound screen from the outbound one.
struct MailScreen {
  std::string_view logLine;  // empty: none
  std::string_view title;
  // The leading colon is not seen: it ends the colour code that ShowMailScreen writes before the
  // heading. With colour 14 the text goes out as "`a14:Time", so the T stands in column 1 and
  // SystemName in column 8, matching nameColumn.
  std::string_view columnHeading;
  std::string_view secondHeading;
  // Change these together with the headings. A name has the room up to receivedColumn: 45 - 8 = 37
  // characters inbound, 41 - 8 = 33 outbound.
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

// The inbound log line already names both directions, so this one is empty and ShowMailHistory
// logs the pair once.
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

constexpr std::string_view kTotalsLabel = "Total bytes reveived/sent today:";

// Where the received, sent and address columns start.
struct MailColumns {
  int received;
  int sent;
  int address;
};

// Today's sessions, read ahead: a byte count or total too wide for its
// column pushes the columns after it right, and a row that would then pass
// the screen's last column moves them back left into the blanks between
// them, never over the totals' label.
MailColumns PlaceMailColumns(const MailScreen& screen, DosFile& file, const std::string& fileName,
                             const Date& today) {
  MailSummary totals;
  int receivedWidth = 1, sentWidth = 1, addressWidth = 1;
  bool firstRecord = true;
  ReadCallFileAhead(file, fileName, mh::kSize, [&](std::span<const std::uint8_t> record) {
    if (std::exchange(firstRecord, false)) return;
    const MailCall call = DecodeMailCall(record);
    if (!IsMailCallOfToday(call, today)) return;
    totals.count(call);
    receivedWidth = std::max(receivedWidth, DecimalWidth(call.bytesReceived));
    sentWidth = std::max(sentWidth, DecimalWidth(call.bytesSent));
    addressWidth = std::max(addressWidth, static_cast<int>(MailAddressText(call).size()));
  });
  receivedWidth = std::max(receivedWidth, DecimalWidth(totals.bytesReceived));
  sentWidth = std::max(sentWidth, DecimalWidth(totals.bytesSent));
  std::array<TableColumn, 3> columns{{{screen.receivedColumn, receivedWidth},
                                      {screen.sentColumn, sentWidth},
                                      {screen.addressColumn, addressWidth}}};
  PlaceColumns(columns, static_cast<int>(kTotalsLabel.size()) + 2);
  return {columns[0].start, columns[1].start, columns[2].start};
}

// The warnings are for the sysop alone: the caller sees the cleared screen.
void WarnMissing(App& app, const MailScreen& screen) {
  Door& door = app.door;
  door.output.localOnlyOutput = true;
  WriteLine(door, screen.screenWarning);
  WriteLine(door, "`a14: -!- Please check you setup!");
  WriteLogLine(door, screen.logWarning);
  // Switched back before the pause; left on, it would also keep the screens that follow from the
  // caller.
  door.output.localOnlyOutput = false;
  DoorDelay(door, kWarningPause);
}

void WriteMailCall(App& app, const MailScreen& screen, const MailColumns& columns,
                   const MailCall& call, int row) {
  Door& door = app.door;
  SetForeground(door, static_cast<std::uint8_t>(app.config.lineColour()));
  MoveCursor(door, 1, row);
  ClearToEndOfLine(door);
  Write(door, MailTimeText(call));
  MoveCursor(door, screen.nameColumn, row);
  Write(door, LiteralText(call.systemName));
  MoveCursor(door, columns.received, row);
  Write(door, call.bytesReceived);
  MoveCursor(door, columns.sent, row);
  Write(door, call.bytesSent);
  MoveCursor(door, columns.address, row);
  WriteLine(door, MailAddressText(call));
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
  const MailColumns columns = PlaceMailColumns(screen, file, fileName, app.today);

  int screenRow = kFirstListRow;
  MailSummary summary;
  // A short screen wraps this 16-bit mark out of the page counter's reach.
  const auto pageMark = static_cast<std::uint16_t>(door.session.screenLength() - 4);

  std::array<std::uint8_t, mh::kSize> buffer{};
  BlockReader reader(file);
  std::int64_t position = 0;
  bool firstRecord = true;
  ProgressIndicator progress(app, kProgressColumn, kProgressRow);
  while (!AtEndOfCallFile(file, fileName, position)) {
    if (const RecordRead read = reader.readRecord(buffer); read != RecordRead::kRecord) {
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
    }
    position += static_cast<std::int64_t>(mh::kSize);
    if (!firstRecord) {
      const MailCall call = DecodeMailCall(buffer);
      if (IsMailCallOfToday(call, app.today)) {
        WriteMailCall(app, screen, columns, call, screenRow);
        summary.count(call);
        NextListRow(screenRow);
        AddOne(pageLines);
      } else {
        progress.step();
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
  progress.finish();
  for (int i = 0; i < screen.lineEndsAfterList; ++i) WriteLine(door);

  MoveCursor(door, 1, screenRow + 1);
  WriteLine(door, "`a", config.labelColour(), screen.countLabel, config.valueColour(), ": ",
            summary.sessions);
  Write(door, "`a", config.labelColour(), ":", kTotalsLabel, "`a", config.valueColour(), ":");
  MoveCursor(door, columns.received, screenRow + 2);
  Write(door, summary.bytesReceived);
  MoveCursor(door, columns.sent, screenRow + 2);
  WriteLine(door, summary.bytesSent);
  SetForeground(door, 12);
  PressEnter(app);
}

// The mail screens of a host board: the mailer's history files belong to
// RemoteAccess boards, and a host keeps none of its own.
void ShowNoMailHistory(App& app) {
  Door& door = app.door;
  if (!app.config.mailHistory()) return;
  ClearScreen(door);
  SetForeground(door, 15);
  WriteLine(door, "Mail History of: ", door.session.bbsName);
  WriteSeparator(app);
  WriteLine(door);
  WriteLine(door, "`a", app.config.labelColour(), ":This board keeps no mail history.");
  SetForeground(door, 12);
  PressEnter(app);
}

}  // namespace

// Copies the fields out at their offsets and checks none of them; the caller applies
// IsMailCallOfToday itself.
MailCall DecodeMailCall(std::span<const std::uint8_t> bytes) {
  const ConstByteView record(bytes);
  MailCall call;
  call.month = record.u16(mh::kMonth);
  call.day = record.u16(mh::kDay);
  call.hour = record.u16(mh::kHour);
  call.minute = record.u16(mh::kMinute);
  call.zone = record.u16(mh::kZone);
  call.net = record.u16(mh::kNet);
  call.node = record.u16(mh::kNode);
  call.point = record.u16(mh::kPoint);
  call.systemName = record.str(mh::kSystemName, mh::kSystemNameCapacity);
  call.bytesReceived = record.i32(mh::kBytesReceived);
  call.bytesSent = record.i32(mh::kBytesSent);
  return call;
}

bool IsMailCallOfToday(const MailCall& call, const Date& today) {
  return call.month == today.month && call.day == today.day;
}

// 7 hours 5 minutes gives " 7:05" and 14 hours 30 gives "14:30", so the colons line up down the
// list.
std::string MailTimeText(const MailCall& call) {
  return RightAligned(call.hour, 2) + ":" + (call.minute < 10 ? "0" : "") + Decimal(call.minute);
}

std::string MailAddressText(const MailCall& call) {
  return Decimal(call.zone) + ":" + Decimal(call.net) + "/" + Decimal(call.node) + "." +
         Decimal(call.point);
}

// Tests no date, so only calls of today may be passed in. The totals are 64-bit because 32-bit
// byte counts can add up beyond their own range: two sessions of 2,000,000,000 bytes make
// 4,000,000,000.
void MailSummary::count(const MailCall& call) {
  AddOne(sessions);
  AddTo(bytesReceived, call.bytesReceived);
  AddTo(bytesSent, call.bytesSent);
}

void ShowMailHistory(App& app) {
  if (ReadersOf(app.board.kind) != nullptr) {
    ShowNoMailHistory(app);
    return;
  }
  ShowInboundHistory(app);
  ShowOutboundHistory(app);
}

void ShowInboundHistory(App& app) {
  if (ReadersOf(app.board.kind) != nullptr) {
    ShowNoMailHistory(app);
    return;
  }
  ShowMailScreen(app, kInbound, app.config.inboundHistoryPath());
}

void ShowOutboundHistory(App& app) {
  if (ReadersOf(app.board.kind) != nullptr) {
    ShowNoMailHistory(app);
    return;
  }
  ShowMailScreen(app, kOutbound, app.config.outboundHistoryPath());
}

}  // namespace vorn
