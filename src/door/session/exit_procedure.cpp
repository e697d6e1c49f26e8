// The exit procedure runs once on every way out and hands the line and the
// drop file back to the BBS.
//
// Each step is contained on its own: the flush of step 4 polls input, and a
// guard that ends the session in there (carrier gone, time up) must not keep
// EXITINFO.BBS from being written back. The waits for output there are
// bounded: a caller who reads nothing more gets a few seconds, not the rest
// of the day.
//
// Where this departs from the door as it always ran:
// - The door's device is detached as soon as the line is released, before
//   the write-back: its message then reaches the local screen whole, and no
//   flush runs the guard, which would find no carrier on the released line,
//   log a false "Carrier lost." and cut the message after its first line.
// - A drop file that is not written back (the open refused, a write error)
//   is logged, told to the sysop on standard error, and makes an otherwise
//   clean end report the disk write error (101), so the BBS is never told
//   that the caller's time values arrived. A refused open still ends the
//   procedure there.
#include "door/session/exit_procedure.h"

#include <utility>

#include "door/session/activity_log.h"
#include "door/session/board_files.h"
#include "door/session/start_up.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"
#include "door/terminal/status_line.h"

namespace vorn {

namespace {

std::string Hex4(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

std::string TwoDigits(int value) { return PadLeft(Decimal(value % 100), 2, '0'); }

// Runs one step; whatever it throws stays inside it.
template <typename Step>
void Contained(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (...) {
    // The remaining steps still run: the BBS needs its files back.
  }
}

// The line in the log that tells the sysop the BBS got the drop file back
// as it wrote it, without the session's time values.
void LogNotWrittenBack(Door& door, std::string_view fileName) {
  const std::string line = "-!- Error, " + std::string(fileName) + " was not written back!";
  WriteLogLine(door, line);
  door.tellSysop(line);
}

}  // namespace

void WriteBackExitInfo(Door& door) {
  DoorSession& session = door.session;
  if (session.callerName().empty() || !session.exitInfoLoaded) return;
  const std::string fileName = ExitInfoFileName(door.session);
  OpenResult opened = door.platform.files.open(fileName, Access::kReadWrite, Sharing::kExclusive);
  if (!opened.ok()) {
    const std::string opening = "Error while opening: " + fileName + " (Write)";
    constexpr std::string_view kCheck = "Please check this out and run again.";
    WriteLine(door, opening);
    WriteLine(door, kCheck);
    Write(door, "\x07\x07\x07");
    door.tellSysop(opening);
    door.tellSysop(kCheck);
    LogNotWrittenBack(door, fileName);
    throw ProgramExit{dos_error::kDiskWrite};
  }
  const LocalDateTime now = door.platform.clock.now();
  session.exitInfo().setStr(exit_info::kTimeOfCreation, exit_info::kTimeOfCreationCapacity,
                            TwoDigits(now.hour) + ":" + TwoDigits(now.minute));
  if (!opened.file.overwrite(0, std::span<const std::uint8_t>(session.ExitInfoImage))) {
    LogNotWrittenBack(door, fileName);
    VORN_RUNTIME_ERROR(dos_error::kDiskWrite);
  }
  opened.file.close();
}

int DoorExitProcedure(Door& door, int exitCode, const std::optional<RunTimeError>& error) {
  try {
    DoorSession& session = door.session;
    if (!session.doorStarted) return exitCode;
    door.guard.boundedOutputWaits = true;

    const std::uint8_t statusLineMode = door.statusLine.mode;
    Contained([&] { ShowStatusPage(door, StatusLineState::kNoStatusLine); });
    door.statusLine.mode = statusLineMode;
    session.exitInfo().setU8(exit_info::kStatusLinePage, statusLineMode);

    if (exitCode > 0 && error) {
      // The file first, so the sysop reads which one to mend before the error.
      if (error->file) WriteLogLine(door, FileFaultText(*error->file));
      WriteLogLine(door, "Runtime error " + Decimal(exitCode) + " at " + Hex4(error->segment) +
                             ":" + Hex4(error->offset) + " within door, back to the BBS.");
    }
    Contained([&] {
      if (!CarrierPresent(door)) return;
      DeviceFlush(door);
      DrainOutputAtEnd(door);
    });
    if (!session.localSession) Contained([&] { CloseFossil(door); });
    // The line is gone: what is written from here reaches the local screen
    // only, and nothing looks for a carrier any more.
    Contained([&] { DetachDoorDevice(door); });

    try {
      WriteBackExitInfo(door);
    } catch (const ProgramExit& refused) {
      // A run-time error keeps its own code, as it does for a write error.
      return exitCode > 0 ? exitCode : refused.code;
    } catch (const RunTimeError& failure) {
      if (exitCode == 0) exitCode = failure.code;
    } catch (...) {
      // Anything else leaves the file as the BBS wrote it.
    }

    Contained([&] { CloseLanguage(door); });
    RemoveActivity(door);
    // No PC speaker to switch off here.
  } catch (...) {
    // The procedure never throws: the program is ending either way.
  }
  return exitCode;
}

}  // namespace vorn
