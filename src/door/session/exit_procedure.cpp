// The exit procedure runs once on every way out and hands the line and the
// drop file back to the BBS.
//
// Each step is contained on its own: the flush of step 4 polls input, and a
// guard that ends the session in there (carrier gone, time up) must not keep
// EXITINFO.BBS from being written back. Only the write-back's own refusal
// ends the procedure early and turns the exit code into 0; a write error
// while writing it back makes an otherwise clean end report the disk write
// error, so the BBS is not told that the caller's time values arrived.
#include "door/session/exit_procedure.h"

#include <utility>

#include "door/door.h"
#include "door/session/activity_log.h"
#include "door/session/start_up.h"
#include "door/terminal/language.h"
#include "door/terminal/line_ops.h"
#include "door/terminal/output_device.h"
#include "door/terminal/status_line.h"
#include "door/terminal/strings.h"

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

}  // namespace

void WriteBackExitInfo(Door& door) {
  DoorSession& session = door.session;
  if (session.callerName().empty() || !session.exitInfoLoaded) return;
  const std::string directory = DropFileDirectory(door);
  OpenResult opened =
      door.files.open(directory + "ExitInfo.BBS", Access::kReadWrite, Sharing::kExclusive);
  if (!opened.ok()) {
    WriteLine(door, "Error while opening: ", directory, "ExitInfo.BBS (Write)");
    WriteLine(door, "Please check this out and run again.");
    Write(door, "\x07\x07\x07");
    throw ProgramExit{0};
  }
  const LocalDateTime now = door.clock.now();
  session.exitInfo().setStr(exit_info::kTimeOfCreation, exit_info::kTimeOfCreationCapacity,
                            TwoDigits(now.hour) + ":" + TwoDigits(now.minute));
  if (!opened.file.seek(0) ||
      !opened.file.write(std::span<const std::uint8_t>(session.ExitInfoImage))) {
    VORN_RUNTIME_ERROR(dos_error::kDiskWrite);
  }
  opened.file.close();
}

int DoorExitProcedure(Door& door, int exitCode, const std::optional<RunTimeError>& error) {
  try {
    DoorSession& session = door.session;
    if (!session.doorStarted) return exitCode;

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
      DrainOutput(door);
    });
    if (!session.localSession) Contained([&] { CloseFossil(door); });

    try {
      WriteBackExitInfo(door);
    } catch (const ProgramExit& exit) {
      return exit.code;
    } catch (const RunTimeError& failure) {
      if (exitCode == 0) exitCode = failure.code;
    } catch (...) {
      // Anything else leaves the file as the BBS wrote it.
    }

    Contained([&] { CloseLanguage(door); });
    Contained([&] { DetachDoorDevice(door); });
    RemoveActivity(door);
    // No PC speaker to switch off here.
  } catch (...) {
    // The procedure never throws: the program is ending either way.
  }
  return exitCode;
}

}  // namespace vorn
