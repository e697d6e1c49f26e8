// The definitions of what drop_file_choice.h declares.
#include "program/drop_file_choice.h"

#include "board/host_drop_files.h"
#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "platform/dos_files.h"
#include "platform/environment.h"

namespace vorn {

// Settles which drop file the run uses and, when its kind is a host's, reads it at once; a
// RunTimeError from that read is carried in the result as a code instead of stopping the run.
// Choosing can also write to the environment, so it has to come before VORN_LINE is read.
// TakeDoorDropFile then passes the plan and the host facts on to the door.
DoorDropFile ChooseDoorDropFile(const DosFiles& files, Environment& environment,
                                const std::optional<std::string>& option) {
  DoorDropFile chosen{ChooseDropFile(files, environment, option), std::nullopt};
  const HostDropRow* host = HostDropOf(chosen.plan.kind);
  if (host == nullptr) return chosen;
  HostDropRead read;
  try {
    read = ReadHostDrop(files, chosen.plan);
  } catch (const RunTimeError& error) {
    read.openError = error.code;
  }
  if (!read.facts) {
    HostDropFacts failed;
    failed.fileName = std::string(host->fileName);
    // A read that yields neither facts nor an error code is reported as file not found, so a
    // failure keeps a non-zero code.
    failed.openError = read.openError != 0 ? read.openError : dos_error::kFileNotFound;
    chosen.host = failed;
    return chosen;
  }
  chosen.host = read.facts;
  if (const std::optional<int> socket = TelnetSocketOf(read.fields)) {
    if (environment.value("VORN_LINE").empty()) {
      environment.set("VORN_LINE", "fd:" + std::to_string(*socket));
      environment.set("VORN_TELNET", "1");
    }
  }
  return chosen;
}

void TakeDoorDropFile(const DoorDropFile& chosen, Door& door) {
  NameDropFile(chosen.plan, door.session);
  door.hostDrop = chosen.host;
}

}  // namespace vorn
