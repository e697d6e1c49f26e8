// The check before installing: every file the door reads, resolved by the
// door's own functions in the door's order, with what each holds, where the
// door would show nothing or wrong figures, and whether it would start and
// show its screens. Files are only opened for reading, with a shared lock at
// most, and nothing is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/board_choice.h"

namespace vorn {

class DosFiles;
class Environment;

enum class FileState {
  kFound,
  kMissing,
  kUnreadable,  // refused for another reason than a lock, or a read failed
  kLocked,      // another process holds a lock the door's open would not get past
  kTooShort,    // it ends inside a record or before the fields the door reads
  kReadOnly,    // readable, but the door opens it for writing too
  kNotRead,     // the door does not read it on this board
};

struct CheckedFile {
  std::string what;
  std::string path;  // the host path the name resolves to
  FileState state = FileState::kFound;
  std::string details;              // what was read, safe for a terminal
  std::optional<std::string> stop;  // why the door would not start or show its screens
};

struct BoardCheck {
  std::vector<CheckedFile> files;
  std::vector<std::string> warnings;  // each safe for a terminal
  std::vector<std::string> errors;    // why the door would stop, of no one file; safe too
  bool doorWouldRun() const;
};

// Checks the board the environment and the current directory give (or the
// host's install directory of the board choice), with the door's settings
// files in programDir (with its separator).
// The drop file is the one --drop-file names, else the one the door's plan
// finds.
BoardCheck CheckBoard(const DosFiles& files, const Environment& environment,
                      const std::string& programDir, const BoardChoice& board = BoardChoice{},
                      const std::optional<std::string>& dropFileOption = std::nullopt);

// One line a file (what, path, state and what was read), then a line for
// each warning ("warning: ...") and each reason the door would stop
// ("error: ..."), then the verdict.
std::string FormatBoardCheck(const BoardCheck& check);

}  // namespace vorn
