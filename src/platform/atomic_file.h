// Replacing files whole: the contents go into a new file beside each one,
// which is then renamed over it, so a reader (a web server) finds the old
// file or the new one, never a part. The new file gets the mode any new file
// gets under the umask, not the owner-only mode of a temporary file.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // A replacement never committed is removed, leaving the file as it was.
  ~FileReplacement();

  // Writes the contents into a new file in the same directory as path;
  // false, with error saying why, when that fails (nothing is left behind).
  bool prepare(const std::string& path, std::string_view contents, std::string& error);
  // Renames the new file over path; false, with error, when that fails.
  bool commit(std::string& error);

 private:
  std::string path_;
  std::string temporary_;  // empty: nothing prepared, or committed
};

}  // namespace vorn
