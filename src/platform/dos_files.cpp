// DOS names on a Linux file system. Two places depart from a plain mapping on
// purpose: a create whose name matches an existing file case-insensitively
// reuses that file (as DOS would, so readers never find a stale twin), and a
// create takes its lock before it truncates, so a refused create never empties
// a file another node holds.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/environment.h"

namespace vorn {

namespace {

// Changes only A to Z, whatever the locale; a byte above 127 compares as it is, so accented
// letters match only when written alike.
char LowerAscii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char UpperAscii(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Does not follow a link, so one whose target is gone still counts as an entry and resolve() keeps
// its name as written.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `directory` that matches `name` case-insensitively; the
// smallest such name when there are several, so the choice never depends on
// the directory's order.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view candidate(entry->d_name);
    if (!EqualIgnoringCase(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  ::closedir(listing);
  return best;
}

std::string Join(const std::string& base, std::string_view component) {
  if (base.empty()) return std::string(component);
  if (base.back() == '/') return base + std::string(component);
  return base + "/" + std::string(component);
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// ENOENT is the answer for a missing file and a missing directory alike, so the parent tells them
// apart: for /srv/bbs/NEWS.TXT it is 2 when /srv/bbs is a directory and 3 when it is not. EISDIR
// and ENXIO from OpenRegularFile() fall under access denied.
int ErrorFor(int systemError, const std::string& path) {
  switch (systemError) {
    case ENOENT:
      return IsDirectory(ParentOf(path)) ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    default:
      return dos_error::kAccessDenied;
  }
}

// A POSIX record lock that another open of the file holds on any part of it
// and that a lock of `type` would meet. Open file description locks are asked
// first, since they also see the process-wide locks of other processes; a
// kernel without them is asked for the process-wide kind alone.
bool RecordLockInTheWay(int descriptor, short type) {
  auto probe = [descriptor, type](int command) -> std::optional<bool> {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;  // to the end of the file, however far it grows
    region.l_pid = 0;
    if (::fcntl(descriptor, command, &region) != 0) return std::nullopt;
    return region.l_type != F_UNLCK;
  };
#ifdef F_OFD_GETLK
  if (const std::optional<bool> found = probe(F_OFD_GETLK)) return *found;
#endif
  return probe(F_GETLK).value_or(false);
}

// Takes the lock a sharing mode asks for; false when another open holds a
// conflicting one, as a flock(2) lock or as a POSIX record lock.
bool Lock(int descriptor, Sharing sharing) {
  int operation = 0;
  short recordLock = F_RDLCK;
  switch (sharing) {
    case Sharing::kCompatible:
    case Sharing::kDenyNone:
      return true;
    case Sharing::kDenyWrite:
      operation = LOCK_SH;
      recordLock = F_RDLCK;
      break;
    case Sharing::kExclusive:
      operation = LOCK_EX;
      recordLock = F_WRLCK;
      break;
  }
  while (::flock(descriptor, operation | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  if (RecordLockInTheWay(descriptor, recordLock)) {
    ::flock(descriptor, LOCK_UN);
    return false;
  }
  return true;
}

OpenResult Refused(int error, int systemError) {
  OpenResult result;
  result.error = error;
  result.systemError = systemError;
  return result;
}

OpenResult RefusedByLock() {
  OpenResult result = Refused(dos_error::kAccessDenied, EWOULDBLOCK);
  result.locked = true;
  return result;
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The DOS read-only attribute: a file nobody may write.
bool ReadOnlyAttribute(const struct stat& info) { return (info.st_mode & 0222) == 0; }

}  // namespace

// ---- Opening ---------------------------------------------------------------

int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  // What is in the file's place is looked at before it is opened, so a
  // device is never opened at all; the open does not wait for a FIFO's other
  // end, and the check after it catches a file swapped in between.
  struct stat info {};
  // A failed stat is not an error yet: the file may be about to be created, and otherwise the open
  // below fails and sets errno itself.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
    return -1;
  }
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return -1;

  int error = 0;
  if (::fstat(descriptor, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
  } else {
    // Reads of a regular file never wait anyway; the flag only served the open.
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    ::close(descriptor);
    // close() may change errno, so the reason is kept aside and put back for the callers, which
    // pass it to ErrorFor().
    errno = error;
    return -1;
  }
  return descriptor;
}

// ---- DosFile ---------------------------------------------------------------

DosFile::DosFile(DosFile&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  // Assigning a file to itself must not reach close(), which would lose it; otherwise the file
  // held so far is closed and its lock goes with it.
  if (this != &other) {
    close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

DosFile::~DosFile() { close(); }

long DosFile::read(std::span<std::uint8_t> buffer) {
  if (descriptor_ < 0) return -1;
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<long>(count);
    if (errno != EINTR) return -1;
  }
}

// One read may bring less than was asked for, so the loop runs until the record is full or the
// file ends. With 128-byte records, a file of 300 bytes gives two records and then, after 44
// bytes, kShortRecord; one of 256 bytes gives kEndOfFile there. An empty record succeeds without
// reading.
RecordRead DosFile::readRecord(std::span<std::uint8_t> record) {
  std::size_t filled = 0;
  while (filled < record.size()) {
    const long count = read(record.subspan(filled));
    if (count < 0) return RecordRead::kError;
    if (count == 0) return filled == 0 ? RecordRead::kEndOfFile : RecordRead::kShortRecord;
    filled += static_cast<std::size_t>(count);
  }
  return RecordRead::kRecord;
}

// ---- BlockReader -----------------------------------------------------------

long BlockReader::fill() {
  block_.resize(kBlockSize);
  // Marked empty before the read, so after an error or at the end no old bytes are handed out and
  // the next call reads again.
  start_ = end_ = 0;
  const long count = file_.read(block_);
  if (count > 0) end_ = static_cast<std::size_t>(count);
  return count;
}

RecordRead BlockReader::readRecord(std::span<std::uint8_t> record) {
  std::size_t filled = 0;
  while (filled < record.size()) {
    if (start_ == end_) {
      const long count = fill();
      if (count < 0) return RecordRead::kError;
      if (count == 0) return filled == 0 ? RecordRead::kEndOfFile : RecordRead::kShortRecord;
    }
    // Takes what the record still needs or the block still holds, whichever is less. With 100-byte
    // records, a full block of 65536 bytes serves 655; the next takes the last 36 bytes and, after
    // a refill, 64 more.
    const std::size_t taken = std::min(record.size() - filled, end_ - start_);
    std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(start_), taken,
                record.begin() + static_cast<std::ptrdiff_t>(filled));
    start_ += taken;
    filled += taken;
  }
  return RecordRead::kRecord;
}

RecordRead BlockReader::viewRecord(std::size_t size, std::span<const std::uint8_t>& record) {
  if (end_ - start_ >= size && size > 0) {
    record = std::span<const std::uint8_t>(block_).subspan(start_, size);
    start_ += size;
    return RecordRead::kRecord;
  }
  spanning_.resize(size);
  const RecordRead read = readRecord(spanning_);
  // Set whatever the outcome: after kShortRecord the view still has the full size, but only its
  // front was just read from the file.
  record = spanning_;
  return read;
}

long BlockReader::view(std::size_t most, std::span<const std::uint8_t>& piece) {
  piece = {};
  if (most == 0) return 0;
  if (start_ == end_) {
    const long count = fill();
    if (count <= 0) return count;
  }
  // A piece ends where the block does, so it can be shorter than asked for in the middle of a
  // file.
  const std::size_t taken = std::min(most, end_ - start_);
  piece = std::span<const std::uint8_t>(block_).subspan(start_, taken);
  start_ += taken;
  return static_cast<long>(taken);
}

// One write(2) for the whole buffer, so that lines appended by several nodes
// to one log never interleave; the loop only continues a short write.
bool DosFile::write(std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (count == 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

bool DosFile::write(std::string_view text) {
  return write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size()));
}

// Tries for the lock up to 50 times, 2 ms apart, about a tenth of a second in all, and then writes
// even without it. Only under the lock is a short write cut off again, since otherwise another
// appender could add bytes behind the part meanwhile.
Appended DosFile::appendWhole(std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0) return Appended::kNothing;
  // Another appender holds the lock only for one write; a lock held for
  // longer (a program that keeps it) is not waited for.
  constexpr int kLockAttempts = 50;
  constexpr timespec kLockPause{0, 2'000'000};
  bool locked = false;
  for (int attempt = 0; attempt < kLockAttempts && !locked; ++attempt) {
    locked = ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
    // Another holder's lock or a signal is worth a new try; after any other error the write goes
    // ahead unlocked.
    if (!locked && errno != EWOULDBLOCK && errno != EINTR) break;
    if (!locked) ::nanosleep(&kLockPause, nullptr);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  Appended outcome = Appended::kWhole;
  // An append of no bytes counts as whole: nothing was written, but nothing is missing.
  if (written == 0 && !bytes.empty()) {
    outcome = Appended::kNothing;
  } else if (written < bytes.size()) {
    // The file's offset is the end of what this write added.
    const off_t end = ::lseek(descriptor_, 0, SEEK_CUR);
    struct stat info {};
    // The lock is advisory, so the size is compared as well, in case a program that does not lock
    // has added bytes. If 30 of 80 bytes went onto a file of 1000, the end is 1030; when the size
    // is 1030 too, the file is cut back to 1000.
    const bool stillTheEnd =
        locked && end >= 0 && ::fstat(descriptor_, &info) == 0 && info.st_size == end;
    outcome = stillTheEnd && ::ftruncate(descriptor_, end - static_cast<off_t>(written)) == 0
                  ? Appended::kTakenOff
                  : Appended::kPartLeft;
  }
  // The file stays open, so without this other appenders would be held off until it is closed.
  // append() takes no lock of its own that this could release.
  if (locked) ::flock(descriptor_, LOCK_UN);
  return outcome;
}

bool DosFile::overwrite(std::int64_t position, std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0 || position < 0) return false;
  // The kernel lets a write out up to the limit and fails the rest. Over
  // bytes the file already holds no block is added, so on an ordinary disk
  // the limit is what would cut the write short: it is looked at first.
  rlimit limit{};
  const auto end = static_cast<std::uint64_t>(position) + bytes.size();
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      end > static_cast<std::uint64_t>(limit.rlim_cur)) {
    errno = EFBIG;
    return false;
  }
  return seek(position) && write(bytes);
}

bool DosFile::seek(std::int64_t position) {
  if (descriptor_ < 0 || position < 0) return false;
  return ::lseek(descriptor_, static_cast<off_t>(position), SEEK_SET) ==
         static_cast<off_t>(position);
}

std::int64_t DosFile::size() const {
  if (descriptor_ < 0) return -1;
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool DosFile::truncate(std::int64_t length) {
  if (descriptor_ < 0 || length < 0) return false;
  return ::ftruncate(descriptor_, static_cast<off_t>(length)) == 0;
}

void DosFile::close() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    // Makes a second close() and the destructor do nothing; the system may by then have given the
    // same number to another file.
    descriptor_ = -1;
  }
}

// ---- DosFiles --------------------------------------------------------------

DosFiles::DosFiles(const Environment& environment) {
  const std::string drives = environment.value("VORN_DRIVES");
  std::size_t start = 0;
  // An empty list is one empty entry, which the size test skips. "C=/srv/bbs;d=/mnt/" maps C to
  // /srv/bbs and D to /mnt; after the last entry start is one past the size, which ends the loop.
  while (start <= drives.size()) {
    auto end = drives.find(';', start);
    if (end == std::string::npos) end = drives.size();
    const std::string_view entry(drives.data() + start, end - start);
    // "X=/dir": anything else is ignored.
    if (entry.size() >= 3 && entry[1] == '=') {
      const char letter = UpperAscii(entry[0]);
      if (letter >= 'A' && letter <= 'Z') mapDrive(letter, std::string(entry.substr(2)));
    }
    start = end + 1;
  }
}

// The root keeps its single slash. The letter is stored in upper case, as resolve() looks it up,
// and a later mapping for the same letter replaces the earlier one.
void DosFiles::mapDrive(char letter, std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  drives_[UpperAscii(letter)] = std::move(directory);
}

std::optional<char> DosFiles::unmappedDrive(std::string_view dosName) const {
  if (!HasDrive(dosName)) return std::nullopt;
  const char letter = UpperAscii(dosName[0]);
  if (drives_.contains(letter)) return std::nullopt;
  return letter;
}

std::vector<UnmappedDrive> DosFiles::unmappedDrives(const std::vector<NamedDosName>& names) const {
  std::vector<UnmappedDrive> found;
  for (const NamedDosName& named : names) {
    if (const std::optional<char> letter = unmappedDrive(named.name)) {
      found.push_back(UnmappedDrive{*letter, named});
    }
  }
  return found;
}

std::string DosFiles::resolve(std::string_view dosName) const {
  std::string name(dosName);
  std::replace(name.begin(), name.end(), '\\', '/');

  std::string path;
  if (HasDrive(name)) {
    const auto mapped = drives_.find(UpperAscii(name[0]));
    name.erase(0, 2);
    if (mapped != drives_.end())
      path = mapped->second + "/" + name;
    else
      path = name;
  } else {
    path = name;
  }
  if (!path.starts_with('/') && !currentDirectory_.empty()) path = Join(currentDirectory_, path);

  // Walk the components, keeping each as written when it exists and looking
  // it up case-insensitively when it does not; once one is missing, the rest
  // cannot exist and stay as written.
  std::string result = path.starts_with('/') ? "/" : "";
  bool parentExists = true;
  std::size_t start = 0;
  while (start < path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string candidate = Join(result, component);
    if (parentExists && component != "." && component != ".." && !Exists(candidate)) {
      if (const auto match = FindIgnoringCase(result, component)) {
        candidate = Join(result, *match);
      } else {
        parentExists = false;
      }
    }
    result = std::move(candidate);
  }
  if (result.empty()) result = ".";
  return result;
}

OpenResult DosFiles::open(std::string_view dosName, Access access, Sharing sharing) const {
  const std::string path = resolve(dosName);
  int flags = 0;
  switch (access) {
    case Access::kRead:
      flags = O_RDONLY;
      break;
    case Access::kWrite:
      flags = O_WRONLY;
      break;
    case Access::kReadWrite:
      flags = O_RDWR;
      break;
  }
  const int descriptor = OpenRegularFile(path, flags);
  if (descriptor < 0) return Refused(ErrorFor(errno, path), errno);
  DosFile file(descriptor);

  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return Refused(dos_error::kAccessDenied, errno);
  if (access != Access::kRead && ReadOnlyAttribute(info))
    return Refused(dos_error::kAccessDenied, EACCES);
  if (!Lock(descriptor, sharing)) return RefusedByLock();

  OpenResult result;
  result.file = std::move(file);
  return result;
}

OpenResult DosFiles::create(std::string_view dosName, Sharing sharing) const {
  // resolve() already matched an existing file of any case; a new file keeps
  // its last component exactly as written.
  const std::string path = resolve(dosName);
  const int descriptor = OpenRegularFile(path, O_WRONLY | O_CREAT, 0644);
  if (descriptor < 0) return Refused(ErrorFor(errno, path), errno);
  DosFile file(descriptor);

  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || ReadOnlyAttribute(info))
    return Refused(dos_error::kAccessDenied, EACCES);
  if (!Lock(descriptor, sharing)) return RefusedByLock();
  if (!file.truncate(0)) return Refused(dos_error::kAccessDenied, errno);

  OpenResult result;
  result.file = std::move(file);
  return result;
}

OpenResult DosFiles::createOwn(std::string_view dosName) const {
  const std::string path = resolve(dosName);
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    flags |= O_EXCL;
  } else if (S_ISLNK(info.st_mode)) {
    // What the link points at belongs to someone else.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      return Refused(ErrorFor(errno, path), errno);
    flags |= O_EXCL;
  }
  const int descriptor = OpenRegularFile(path, flags, 0644);
  if (descriptor < 0) return Refused(ErrorFor(errno, path), errno);
  DosFile file(descriptor);

  if (::fstat(descriptor, &info) != 0 || ReadOnlyAttribute(info))
    return Refused(dos_error::kAccessDenied, EACCES);
  if (!file.truncate(0)) return Refused(dos_error::kAccessDenied, errno);

  OpenResult result;
  result.file = std::move(file);
  return result;
}

OpenResult DosFiles::append(std::string_view dosName) const {
  const std::string path = resolve(dosName);
  const int descriptor = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (descriptor < 0) return Refused(ErrorFor(errno, path), errno);
  DosFile file(descriptor);

  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || ReadOnlyAttribute(info))
    return Refused(dos_error::kAccessDenied, EACCES);
  OpenResult result;
  result.file = std::move(file);
  return result;
}

bool DosFiles::exists(std::string_view dosName) const {
  struct stat info {};
  return ::stat(resolve(dosName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DosFiles::writable(std::string_view dosName) const { return writeRefusal(dosName) == 0; }

int DosFiles::writeRefusal(std::string_view dosName) const {
  const std::string path = resolve(dosName);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return ENXIO;
    if (ReadOnlyAttribute(info)) return EACCES;
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
  }
  if (errno != ENOENT) return errno;
  return ::access(ParentOf(path).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

bool DosFiles::remove(std::string_view dosName) const {
  return ::unlink(resolve(dosName).c_str()) == 0;
}

std::optional<std::string> DosFiles::readAll(std::string_view dosName) const {
  // kDenyNone takes no lock, so a file another node holds can be read as well, even while it is
  // being written.
  OpenResult opened = open(dosName, Access::kRead, Sharing::kDenyNone);
  if (!opened.ok()) return std::nullopt;
  std::string contents;
  std::vector<std::uint8_t> chunk(BlockReader::kBlockSize);
  for (;;) {
    const long count = opened.file.read(chunk);
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    contents.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(count));
  }
  return contents;
}

// ---- TextLines -------------------------------------------------------------

std::string TextLines::next() {
  if (atEnd()) return "";
  const auto lineFeed = text_.find('\n', position_);
  const std::size_t end = lineFeed == std::string_view::npos ? text_.size() : lineFeed;
  std::size_t contentEnd = end;
  // A CR belongs to the line end only before an LF; one at the very end of the text stays. The
  // position test keeps an LF at the start of the text from looking before it. "a\r\nb" gives "a",
  // moves the position to 3 and then gives "b".
  if (lineFeed != std::string_view::npos && contentEnd > position_ && text_[contentEnd - 1] == '\r')
    --contentEnd;
  std::string line(text_.substr(position_, contentEnd - position_));
  position_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
  return line;
}

}  // namespace vorn
