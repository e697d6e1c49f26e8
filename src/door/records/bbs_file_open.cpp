// The definitions of what bbs_file_open.h declares.
#include "door/records/bbs_file_open.h"

namespace vorn {

// Tries hereName first and systemName only if that open fails, for whatever reason; when both
// fail, the caller gets the second attempt's result and systemName.
OpenedBbsFile OpenHereOrInSystem(const DosFiles& files, std::string_view hereName,
                                 const std::string& systemName) {
  OpenedBbsFile found{files.open(hereName, Access::kRead, Sharing::kDenyWrite),
                      std::string(hereName)};
  if (!found.opened.ok()) {
    found.opened = files.open(systemName, Access::kRead, Sharing::kDenyWrite);
    found.name = systemName;
  }
  return found;
}

}  // namespace vorn
