// Mystic BBS 1.10 as a board the statistics read: the users of
// data/users.dat, today's callers of data/callers.dat, the caller's own
// record by its place in users.dat. The host keeps no total of its calls or
// messages the door reads: both are not known.
#pragma once

#include "board/board_sources.h"

namespace vorn {

const HostReaders& MysticReaders();

}  // namespace vorn
