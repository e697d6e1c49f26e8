// Another process (the BBS) holding a file locked: an advisory lock on the
// whole file, released when this goes. The lock is either flock(2)'s, the
// way the DOS file layer locks, or a POSIX record lock (fcntl), the way most
// Unix programs and today's BBS hosts lock.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace vorn::testing {

class HeldFile {
 public:
  // operation is LOCK_EX or LOCK_SH; the lock is tried, never waited for.
  HeldFile(const std::string& path, int operation) : descriptor_(::open(path.c_str(), O_RDONLY)) {
    locked_ = descriptor_ >= 0 && ::flock(descriptor_, operation | LOCK_NB) == 0;
  }
  ~HeldFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // type is F_WRLCK or F_RDLCK, over the whole file. It is an open file
  // description lock, so it also stands in the way of this test process's
  // own opens, as one of another process would.
  static HeldFile RecordLocked(const std::string& path, short type) {
    return HeldFile(path, type, RecordLock{});
  }
  // The same over length bytes from start: one record, as a host locks the
  // record it reads or writes.
  static HeldFile RecordLocked(const std::string& path, short type, off_t start, off_t length) {
    return HeldFile(path, type, RecordLock{start, length});
  }
  HeldFile(HeldFile&& other) noexcept : descriptor_(other.descriptor_), locked_(other.locked_) {
    other.descriptor_ = -1;
  }

  bool locked() const { return locked_; }

 private:
  struct RecordLock {
    off_t start = 0;
    off_t length = 0;  // 0: to the end of the file
  };
  HeldFile(const std::string& path, short type, RecordLock lock)
      : descriptor_(::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY)) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = lock.start;
    region.l_len = lock.length;
    locked_ = descriptor_ >= 0 && ::fcntl(descriptor_, F_OFD_SETLK, &region) == 0;
  }

  int descriptor_;
  bool locked_ = false;
};

}  // namespace vorn::testing
