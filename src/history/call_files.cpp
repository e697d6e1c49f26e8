// The definitions of what call_files.h declares.
#include "history/call_files.h"

#include "door/records/program_exit.h"
#include "door/terminal/door.h"

namespace vorn {

// Only a refused access leads to the second, read-only attempt; other errors go back at once, so
// the caller must check the result.
OpenResult OpenCallFile(Door& door, const std::string& name) {
  OpenResult opened = door.platform.files.open(name, Access::kReadWrite, Sharing::kDenyWrite);
  if (!opened.ok() && opened.error == dos_error::kAccessDenied) {
    opened = door.platform.files.open(name, Access::kRead, Sharing::kDenyWrite);
  }
  return opened;
}

bool AtEndOfCallFile(const DosFile& file, const std::string& name, std::int64_t position) {
  const std::int64_t size = file.size();
  // Tested first, because a negative size would make position 0 look like the end.
  if (size < 0)
    VORN_FILE_ERROR(dos_error::kDiskRead, (FileFault{name, 0, "its size cannot be read"}));
  return position >= size;
}

void ReadCallFileAhead(DosFile& file, const std::string& name, std::size_t recordSize,
                       const std::function<void(std::span<const std::uint8_t>)>& look) {
  {
    // The inner block ends the reader's life before the file is rewound. The first result other
    // than a record ends the pass, and the seek then lets the caller read from the start again.
    BlockReader ahead(file);
    std::span<const std::uint8_t> record;
    while (ahead.viewRecord(recordSize, record) == RecordRead::kRecord) look(record);
  }
  if (!file.seek(0))
    VORN_FILE_ERROR(dos_error::kDiskRead,
                    (FileFault{name, 0, "it cannot be read again from its start"}));
}

}  // namespace vorn
