// Replacing files whole: the contents go into a new file beside each one,
// which is then renamed over it, so a reader (a web server) finds the old
// file or the new one, never a part. The new file gets the mode any new file
// gets under the umask, not the owner-only mode of a temporary file.
//
// The files a tool is told to write are found first: "-" is standard output,
// a symbolic link is written through to its target (the link stays), and
// nothing but a regular file is ever replaced.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// Where an output named on a command line goes.
struct OutputTarget {
  bool standardOutput = false;  // named "-"
  // Otherwise the file replaced: the name itself, or the name a symbolic
  // link there leads to in the end; it need not exist yet.
  std::string path;
};

// Finds where an output name leads. A symbolic link is followed link by
// link (a relative one from its own directory) to the last name, so the new
// file is made beside the link's target and renamed over it. A directory,
// FIFO, device or socket there - /dev/stdout on a pipe or a terminal too -
// is refused: nothing, with error naming the path and what is there.
// A file another program makes or replaces while it is looked at (several
// runs writing the same output at once) is looked at again.
std::optional<OutputTarget> ResolveOutput(const std::string& name, std::string& error);

// Writes all of contents to standard output; false, with error, when that
// fails.
bool WriteStandardOutput(std::string_view contents, std::string& error);

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // A replacement never committed is removed, leaving the file as it was.
  // So is one a terminating signal ends (see InstallToolSignalHandlers).
  ~FileReplacement();

  // Writes the contents into a new file in the same directory as path;
  // false, with error saying why, when that fails (nothing is left behind).
  bool prepare(const std::string& path, std::string_view contents, std::string& error);
  // Renames the new file over path; false, with error, when that fails.
  bool commit(std::string& error);

 private:
  std::string path_;
  std::string temporary_;  // empty: nothing prepared, or committed
  int removalMark_ = -1;
};

// Commits the prepared replacements one after the other with the ending
// signals held, so that no signal ends the process between two renames and
// a reader sees the new files beside the old ones only for as long as the
// renames take. Stops at the first that fails.
bool CommitTogether(std::span<FileReplacement> replacements, std::string& error);

}  // namespace vorn
