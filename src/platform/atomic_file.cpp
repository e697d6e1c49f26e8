#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a file created with 0666 gets: the umask can only be read by
// setting it, so it is set back at once.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

FileReplacement::~FileReplacement() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool FileReplacement::prepare(const std::string& path, std::string_view contents,
                              std::string& error) {
  // A hidden name in the same directory, so the rename stays on one file
  // system and a web server listing the directory skips it.
  const std::string pattern = DirectoryOf(path) + "/." + BaseNameOf(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) {
    error = Reason("cannot create a file in " + DirectoryOf(path));
    return false;
  }
  const std::string temporary(name.data());
  bool written = ::fchmod(descriptor, NewFileMode()) == 0 && WriteAll(descriptor, contents) &&
                 ::fsync(descriptor) == 0;
  if (!written) error = Reason("cannot write " + temporary);
  if (::close(descriptor) != 0 && written) {
    error = Reason("cannot write " + temporary);
    written = false;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  path_ = path;
  temporary_ = temporary;
  return true;
}

bool FileReplacement::commit(std::string& error) {
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = Reason("cannot rename " + temporary_ + " to " + path_);
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace vorn
