// The definitions of what atomic_file.h declares.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/signals.h"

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

// As many links as the kernel follows in one name before it gives up.
constexpr int kMostLinks = 40;

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotReplaced(const std::string& name, const std::string& target, mode_t mode) {
  const std::string what = target == name   ? "is " + KindOf(mode)
                           : target.empty() ? "leads to " + KindOf(mode)
                                            : "leads to " + KindOf(mode) + " (" + target + ")";
  return name + ": " + what + "; only a regular file is replaced";
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// One look at where the name leads. `changed` is set when the file the name
// reaches and the last name of its links were not the same file: another
// program made or replaced it between the two looks.
std::optional<OutputTarget> LookAtOutput(const std::string& name, std::string& error,
                                         bool& changed) {
  changed = false;
  // What the name reaches when followed decides whether it may be replaced;
  // /proc's links to a pipe or a terminal name no file, so this comes first.
  struct stat reached {};
  const bool reachesSomething = ::stat(name.c_str(), &reached) == 0;
  if (reachesSomething && !S_ISREG(reached.st_mode)) {
    struct stat own {};
    const bool isLink = ::lstat(name.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    error = NotReplaced(name, isLink ? "" : name, reached.st_mode);
    return std::nullopt;
  }
  std::string path = name;
  struct stat last {};
  bool lastExists = false;
  for (int links = 0;; ++links) {
    if (::lstat(path.c_str(), &last) != 0) {
      if (errno != ENOENT) {
        error = Reason(name + ": cannot be looked at");
        return std::nullopt;
      }
      break;
    }
    if (!S_ISLNK(last.st_mode)) {
      lastExists = true;
      break;
    }
    if (links == kMostLinks) {
      error = name + ": too many symbolic links, one after another";
      return std::nullopt;
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
      error = Reason(name + ": the link " + path + " cannot be read");
      return std::nullopt;
    }
    const std::string next(target, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    if (!next.empty() && next.front() == '/') {
      path = next;
    } else {
      path = slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
  }
  if (lastExists && !S_ISREG(last.st_mode)) {
    error = NotReplaced(name, path, last.st_mode);
    return std::nullopt;
  }
  // The last name must be the file the name reaches (or, for a new file,
  // nothing at all), or the rename would put the contents somewhere else.
  if (lastExists != reachesSomething || (lastExists && !SameFile(last, reached))) {
    error = name + ": the links there lead to no file that can be replaced";
    changed = true;
    return std::nullopt;
  }
  return OutputTarget{false, path};
}

// Looks this many times in all while the file keeps changing under the
// looks, as when several runs make or replace the same file at once.
constexpr int kMostLooks = 16;

}  // namespace

std::optional<OutputTarget> ResolveOutput(const std::string& name, std::string& error) {
  if (name == "-") return OutputTarget{true, ""};
  bool changed = false;
  for (int look = 0; look < kMostLooks; ++look) {
    auto target = LookAtOutput(name, error, changed);
    if (target || !changed) return target;
  }
  return std::nullopt;
}

bool WriteStandardOutput(std::string_view contents, std::string& error) {
  if (!WriteAll(STDOUT_FILENO, contents)) {
    error = Reason("standard output cannot be written");
    return false;
  }
  return true;
}

FileReplacement::~FileReplacement() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  UnmarkForRemoval(removalMark_);
}

bool FileReplacement::prepare(const std::string& path, std::string_view contents,
                              std::string& error) {
  // A hidden name in the same directory, so the rename stays on one file
  // system and a web server listing the directory skips it.
  const std::string pattern = DirectoryOf(path) + "/." + BaseNameOf(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = -1;
  int mark = -1;
  {
    const EndingSignalsHeld held;
    descriptor = ::mkstemp(name.data());
    if (descriptor >= 0) mark = MarkForRemovalOnSignal(name.data());
  }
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
    UnmarkForRemoval(mark);
    return false;
  }
  path_ = path;
  temporary_ = temporary;
  removalMark_ = mark;
  return true;
}

bool FileReplacement::commit(std::string& error) {
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = Reason("cannot rename " + temporary_ + " to " + path_);
    return false;
  }
  temporary_.clear();
  UnmarkForRemoval(removalMark_);
  removalMark_ = -1;
  return true;
}

bool CommitTogether(std::span<FileReplacement> replacements, std::string& error) {
  const EndingSignalsHeld held;
  for (FileReplacement& replacement : replacements) {
    if (!replacement.commit(error)) return false;
  }
  return true;
}

}  // namespace vorn
