// The definitions of what status_line.h declares.
#include "door/terminal/status_line.h"

#include "door/terminal/door.h"

namespace vorn {

void ShowStatusPage(Door& door, std::uint8_t page) {
  if (door.statusLine.showPage != nullptr) door.statusLine.showPage(door, page);
}

void RefreshStatusLine(Door& door) {
  // Checked separately from showPage, so either may be set alone.
  if (door.statusLine.refresh != nullptr) door.statusLine.refresh(door);
}

}  // namespace vorn
