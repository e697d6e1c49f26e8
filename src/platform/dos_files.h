// DOS file names and sharing modes on a Linux file system. Names stored in the
// BBS's files and built by the door are DOS names; at the moment of opening,
// backslashes become slashes, a drive letter becomes the directory that
// VORN_DRIVES gives it (or is dropped), and every path component that does
// not exist as written is matched case-insensitively in its directory.
// Sharing modes become advisory locks taken without waiting: a flock(2) lock,
// and a look for a POSIX (fcntl) record lock another process holds on any
// part of the file that the mode would not get past. Only regular
// files are opened: nothing the door opens or reads can wait on another
// process.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class Environment;

// The classic DOS error numbers the door reports.
namespace dos_error {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kDiskRead = 100;
constexpr int kDiskWrite = 101;
constexpr int kFileNotOpen = 103;
constexpr int kInvalidNumber = 106;

// The file is not there, or a directory on its way is not: it is missing,
// not refused.
constexpr bool IsMissing(int error) { return error == kFileNotFound || error == kPathNotFound; }
}  // namespace dos_error

enum class Access { kRead, kWrite, kReadWrite };
// kDenyWrite takes a shared lock, kExclusive an exclusive one; a lock that
// cannot be had at once, or a POSIX record lock of another process in the way
// (a write lock for kDenyWrite, any lock for kExclusive), is a refused open
// (access denied, marked locked).
enum class Sharing { kCompatible, kDenyNone, kDenyWrite, kExclusive };

enum class RecordRead { kRecord, kEndOfFile, kShortRecord, kError };

// What became of bytes appended as one piece.
enum class Appended {
  kWhole,
  kNothing,   // the write failed before a byte went out
  kTakenOff,  // it stopped short, and the part that went out was cut off again
  kPartLeft,  // it stopped short, and the part could not be cut off safely
};

// An open file. Moves, closes on destruction.
class DosFile {
 public:
  DosFile() = default;
  explicit DosFile(int descriptor) : descriptor_(descriptor) {}
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  bool isOpen() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }
  // Reads up to buffer.size() bytes; the count read, 0 at the end, -1 on error.
  long read(std::span<std::uint8_t> buffer);
  // Reads one whole record; a record cut short by the end of the file is
  // kShortRecord, which the door treats as a read error.
  RecordRead readRecord(std::span<std::uint8_t> record);
  // Writes all bytes; false on error.
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text);
  // For a file opened for appending, which other processes append to as well:
  // writes the bytes at its end in one piece, holding an exclusive lock
  // meanwhile when one can be had at once. A write cut short (a full disk)
  // is taken off again while the lock is held and the part is still the end
  // of the file, so no reader finds a piece of it glued to the next line.
  Appended appendWhole(std::span<const std::uint8_t> bytes);
  // Writes the bytes over the file from position on, in place, so the file
  // keeps its inode, mode, owner and links. A write the process's file-size
  // limit would stop part way is refused before a byte goes out (EFBIG), so
  // it never leaves a record half new and half old.
  bool overwrite(std::int64_t position, std::span<const std::uint8_t> bytes);
  bool seek(std::int64_t position);
  std::int64_t size() const;  // -1 on error
  bool truncate(std::int64_t length);
  void close();

 private:
  int descriptor_ = -1;
};

// Reads an open file front to back through a block of kBlockSize bytes, one
// read(2) for many records, with the outcomes of reading it record by record:
// whole records, a short last record, the end, an error. The block is filled
// again only once it is used up, so a file that grows is read on into what
// was added, and one that is cut short ends where it was cut, after the bytes
// already in the block.
// Measured by BM_UserScanAgainstPlainRead; DosFilesTest.ABlockReaderGivesWhatRecordReadsGive
// holds it to DosFile::readRecord.
class BlockReader {
 public:
  static constexpr std::size_t kBlockSize = 1 << 16;
  explicit BlockReader(DosFile& file) : file_(file) {}
  // As DosFile::readRecord.
  RecordRead readRecord(std::span<std::uint8_t> record);
  // As readRecord for a record of size bytes, viewed where it lies in the
  // block instead of copied out (one that spans two blocks is put together
  // first). The view holds until the next call.
  RecordRead viewRecord(std::size_t size, std::span<const std::uint8_t>& record);
  // As DosFile::read of up to most bytes (0 at the end, -1 on error), the
  // bytes viewed in the block instead of copied out; the view holds until
  // the next call.
  long view(std::size_t most, std::span<const std::uint8_t>& piece);

 private:
  // Refills the used-up block: the bytes read, 0 at the end, -1 on error.
  long fill();

  DosFile& file_;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> spanning_;  // a record that began in the block before
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// Opens a host path as a regular file, the one way the door opens files. A
// FIFO, a device, a socket or a directory in a file's place is refused
// before it is opened, and the open itself cannot block, so no open and no
// read can wait on another process. The descriptor (close-on-exec, blocking
// reads), or -1 with errno set: EISDIR for a directory, ENXIO for any other
// file that is not a regular one.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0);

// The outcome of an open: the file, or the DOS error number with the system's
// reason (an errno value) and whether another process's lock refused it.
struct OpenResult {
  DosFile file;
  int error = 0;
  int systemError = 0;
  bool locked = false;
  bool ok() const { return file.isOpen(); }
};

// A DOS name the door will open, with what it is, for a message that says
// where it came from ("the message-base directory of CONFIG.RA").
struct NamedDosName {
  std::string what;
  std::string name;
};

// A DOS name whose drive letter VORN_DRIVES does not map: the letter and the name.
struct UnmappedDrive {
  char letter;
  NamedDosName named;
};

class DosFiles {
 public:
  // Reads VORN_DRIVES ("C=/srv/bbs;D=/mnt/files") from the environment.
  explicit DosFiles(const Environment& environment);
  DosFiles() = default;

  // The directory relative names are taken from; empty means the process's
  // current directory.
  void setCurrentDirectory(std::string directory) { currentDirectory_ = std::move(directory); }
  const std::string& currentDirectory() const { return currentDirectory_; }
  void mapDrive(char letter, std::string directory);

  // The drive letter of a DOS name ("C:\\RA", "c:ra") that VORN_DRIVES gives
  // no directory; nothing for a name without a letter or with a mapped one.
  std::optional<char> unmappedDrive(std::string_view dosName) const;
  // Each of the names whose drive letter is not mapped, in their order.
  std::vector<UnmappedDrive> unmappedDrives(const std::vector<NamedDosName>& names) const;

  // The host path for a DOS name: separators and drive mapped, existing
  // components matched case-insensitively; the components that do not exist
  // are kept as written.
  std::string resolve(std::string_view dosName) const;

  // Opens an existing file.
  OpenResult open(std::string_view dosName, Access access, Sharing sharing) const;
  // Creates the file (or truncates it) for writing, with the name as written.
  OpenResult create(std::string_view dosName, Sharing sharing = Sharing::kCompatible) const;
  // Creates a file that is the program's own, never the BBS's, for writing:
  // a symbolic link in its place is removed, never written through, and the
  // file made anew (O_EXCL | O_NOFOLLOW); a regular file there is truncated
  // as create() does.
  OpenResult createOwn(std::string_view dosName) const;
  // Opens for appending, creating the file when it does not exist.
  OpenResult append(std::string_view dosName) const;
  // A regular file of that name is there; anything else in its place does
  // not count.
  bool exists(std::string_view dosName) const;
  bool remove(std::string_view dosName) const;
  // Whether an open for writing would be allowed, asked without opening: an
  // existing file must be a regular one without the read-only attribute that
  // this process may write; a missing one needs a directory it may create
  // files in. Locks are not asked about.
  bool writable(std::string_view dosName) const;
  // Why such an open would be refused, as an errno value (ENXIO for a file
  // that is not a regular one); 0 when it would be allowed.
  int writeRefusal(std::string_view dosName) const;
  // The whole contents, or nothing when the file cannot be opened or read.
  std::optional<std::string> readAll(std::string_view dosName) const;

 private:
  std::string currentDirectory_;
  std::map<char, std::string> drives_;
};

// Splits text into lines as a DOS text file reads them: CR LF and LF end a
// line alike; a last line without a line end still counts.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  bool atEnd() const { return position_ >= text_.size(); }
  // The next line without its line end; "" at the end.
  std::string next();

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace vorn
