// Another process (the BBS) holding a file the way the DOS file layer locks:
// an advisory lock on the whole file, released when this goes.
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
  bool locked() const { return locked_; }

 private:
  int descriptor_;
  bool locked_ = false;
};

}  // namespace vorn::testing
