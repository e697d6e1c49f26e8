// Alt-O: the BBS's paging state. The sysop's H, O or N stores 1 (paging
// hours), 2 (off) or 3 (on) in PageStat.RA in the BBS system directory, as a
// file of that one byte; ESC leaves the file as it is.
#include <array>

#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"

namespace vorn {

namespace {
constexpr std::uint8_t kEscape = 27;
constexpr std::string_view kPageStatFile = "PageStat.RA";

std::uint8_t PagingState(std::uint8_t key) {
  switch (UpCaseChar(key)) {
    case 'H':
      return 1;
    case 'O':
      return 2;
    case 'N':
      return 3;
    default:
      return 0;
  }
}

void StorePagingState(Door& door, std::uint8_t state) {
  OpenResult created = door.platform.files.create(
      door.session.raSystemDir + std::string(kPageStatFile), Sharing::kExclusive);
  // The BBS reads the file when it next pages; a file that cannot be written
  // leaves its paging as it was, nothing more.
  if (!created.ok()) return;
  const std::array<std::uint8_t, 1> bytes{state};
  created.file.write(bytes);
}
}  // namespace

void ChangePaging(Door& door, SysopState& sysop) {
  if (door.input.sysopBusy) return;
  StatusRowsPrompt prompt(door, sysop);
  prompt.show("Paging options: Paging Hours/Off/oN. (H/O/N)");
  LocalKeyReader keys(door);
  for (;;) {
    const PcKey key = keys.next();
    if (key.extended()) continue;
    if (key.code == kEscape) return;
    const std::uint8_t state = PagingState(key.code);
    if (state == 0) continue;
    StorePagingState(door, state);
    return;
  }
}

}  // namespace vorn
