// The definitions of what general_stats.h declares.
#include "stats/general_stats.h"

#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/screen_frame.h"
#include "board/board_sources.h"
#include "door/records/bbs_formats.h"
#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/session/board_files.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "platform/dos_files.h"
#include "stats/user_scan.h"

namespace vorn {

namespace {

// A host board's figures, its faults logged for the sysop.
HostFigures ReadHostFigures(App& app, const HostReaders& host) {
  HostFigures figures = host.figures(BoardPlaceOf(app));
  for (const HostFault& fault : figures.faults)
    WriteLogLine(app.door, "-!- Warning " + fault.path + ": " + fault.fault);
  return figures;
}

// Rows 1 to 7, common to both forms.
void ShowGeneralTop(App& app) {
  Door& door = app.door;
  const HostReaders* host = ReadersOf(app.board.kind);
  HostFigures figures;
  if (host) {
    figures = ReadHostFigures(app, *host);
  } else {
    ReadMessageBaseInfo(app);
  }
  ClearScreen(door);
  SetForeground(door, 15);
  WriteScreenHeader(app, ":Some General Statistics about: " + door.session.bbsName);
  WriteLine(door);
  const std::int16_t label = app.config.labelColour();
  const std::int16_t value = app.config.valueColour();
  if (host) {
    WriteLine(door, "`a", label, ":Total Calls: `a", value, ":", FigureText(figures.totalCalls));
    WriteLine(door, "`a", label, ":Total message's in messagebase: `a", value, ":",
              FigureText(figures.totalMessages));
    return;
  }
  WriteLine(door, "`a", label, ":Total Calls: `a", value, ":",
            door.session.exitInfo().i32(exit_info::kTotalCalls));
  WriteLine(door, "`a", label, ":Total message's in messagebase: `a", value, ":",
            TotalMessages(app.messageBaseInfo));
}

}  // namespace

void ReadMessageBaseInfo(App& app) {
  Door& door = app.door;
  const std::string fileName = MessageInfoFileName(door.session);
  OpenResult opened = door.platform.files.open(fileName, Access::kRead, Sharing::kDenyWrite);
  if (!opened.ok()) {
    WriteLogLine(door, "-!- Warning 'Msginfo.bbs' could not be found!");
    WriteLine(door, "An error occured, Please inform the SysOp about this!");
    WriteLine(door, "`a12:Press <\xC4\xD9 to continue");
    GetKey(door);
    return;
  }
  ReadMessageBaseRecords(opened.file, fileName, app.messageBaseInfo);
}

void ReadMessageBaseRecords(DosFile& file, const std::string& fileName,
                            std::span<std::uint8_t> info) {
  // Every record goes into the same buffer, so the last one's values remain.
  for (;;) {
    const RecordRead read = file.readRecord(info);
    if (read == RecordRead::kEndOfFile) return;
    // The end of the file is the only normal way out of the loop. A result that is neither that
    // nor a record is raised as a disk read error naming the file.
    if (read != RecordRead::kRecord)
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
  }
}

std::uint16_t TotalMessages(std::span<const std::uint8_t> info) {
  // The total is a 16-bit field, so it cannot exceed 65535.
  return ConstByteView(info).u16(message_base_info::kTotalMessages);
}

void ShowStartupStatistics(App& app) {
  ShowGeneralTop(app);
  CompileUserBase(app);
  PressEnter(app);
}

void ShowGeneralStatistics(App& app) {
  Door& door = app.door;
  ShowGeneralTop(app);
  Write(door, "`a", app.config.labelColour(), ":Total Users:`a", app.config.valueColour(), ": ",
        app.stats.totalUsers);
  if (app.config.sexSplit()) WriteSexSplit(app);
  WriteLine(door);
  ClearToEndOfLine(door);
  WriteAverageCalls(app);
  PressEnter(app);
}

}  // namespace vorn
