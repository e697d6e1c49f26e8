// ENiGMA-1/2 as a board the statistics read: the users of db/user.sqlite3,
// today's logins from the login history of db/system.sqlite3, the message
// total of db/message.sqlite3, the caller's own record by its user id. The
// host keeps no total of its calls the door reads: it is not known.
#pragma once

#include "board/board_sources.h"

namespace vorn {

const HostReaders& EnigmaReaders();

}  // namespace vorn
