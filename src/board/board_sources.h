// What the statistics read from a board, whatever its host: the users one at
// a time, today's callers, the board's total calls and message total, the
// caller's own record. RemoteAccess's users come through the same source as
// every host's; its callers, total calls and MSGINFO.BBS keep their own
// readers in the screens, which every byte of today's sessions depends on.
//
// A host kind plugs in with one HostReaders table (board/<kind>_board.h)
// named in ReadersOf.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/board_choice.h"
#include "app/date.h"
#include "app/stats_config.h"
#include "board/last_call.h"
#include "board/user_record.h"
#include "door/records/program_exit.h"
#include "platform/dos_files.h"

namespace vorn {

class App;
struct DoorSession;

// Where a board's files are found.
struct BoardPlace {
  const BoardChoice& choice;
  const DosFiles& files;
  const DoorSession& session;  // RemoteAccess: CONFIG.RA names the message base
  const StatsConfig& config;   // RemoteAccess: vorn.cfg names the system directory
  Date today;
};

// The door's board: its choice, files, session and settings.
BoardPlace BoardPlaceOf(const App& app);

enum class SourceRead { kRecord, kEnd, kFault };

// The users the host counts, one at a time: deleted and inactive ones are
// passed over as the host passes them over. Memory stays the same whatever
// the number of users.
class UserSource {
 public:
  virtual ~UserSource() = default;
  // The next user into user, whose storage is reused from the one before.
  // After kFault, fault() names the file and what was wrong.
  virtual SourceRead next(UserRecord& user) = 0;
  const FileFault& fault() const { return fault_; }

 protected:
  FileFault fault_;
};

// An opened source, or the DOS error of the file that would not open. The
// name is the one opened or tried, as DosFiles takes it.
struct OpenedUsers {
  std::unique_ptr<UserSource> source;
  std::string fileName;
  int error = 0;
  bool locked = false;  // another program's lock refused the open
  bool ok() const { return source != nullptr; }
};

OpenedUsers OpenUsers(const BoardPlace& place, Sharing sharing);

// A figure the host may not keep: nothing means "not known", never 0.
using BoardFigure = std::optional<std::int64_t>;

// The figure as a screen shows it: the number, or "not known".
std::string FigureText(const BoardFigure& figure);

// A host's file that could not be read, by its resolved path.
struct HostFault {
  std::string path;
  std::string fault;
};

// Today's callers of a host board, the oldest first, each as LASTCALL.BBS
// would hold it; nothing is passed over. The list is bounded: a day's
// callers, not the file's whole size, decide its length.
struct HostCallers {
  std::vector<LastCall> calls;
  std::optional<HostFault> fault;  // the file could not be read; calls holds what was
};

// The board's own figures, each nothing where the host keeps none or its
// file could not be read (fault then says why).
struct HostFigures {
  BoardFigure totalCalls;
  BoardFigure totalMessages;
  std::vector<HostFault> faults;
};

// The caller's own record: the user as counted, with what the door's caller
// record needs besides. Dates are "MM-DD-YY" as RemoteAccess keeps them,
// empty when not known.
struct HostCaller {
  UserRecord user;
  std::string handle;
  std::uint16_t security = 0;
  std::string birthDate;
  std::string lastCallDate;
  std::string city;
};

// Writes the host's record of the caller into the session's caller record,
// the figures the statistics screens compare the caller with: calls,
// messages, transfers, birth and last-call dates, sex. The name, security
// and everything else stay as the drop file gave them.
void TakeHostCaller(DoorSession& session, const HostCaller& caller);
// On a host's board, once the drop file is read: the caller's record found
// by the drop file's record number (0: none) and the caller's name or
// handle, taken into the session; a caller the host does not know keeps the
// drop file's figures, and the log says so.
void TakeCallerFromHost(App& app);

// One line of vorn-check for one host file.
enum class HostFileState { kFound, kMissing, kUnreadable, kTooShort };
struct HostFileCheck {
  std::string what;
  std::string path;  // resolved host path
  HostFileState state = HostFileState::kFound;
  std::string details;              // what it holds; never any secret
  std::optional<std::string> stop;  // why the door would not show its screens
};

// One host kind's readers. sharing is RemoteAccess's rule for its files; a
// host's reader opens its files as the host's own readers do, so that it
// never refuses them for a lock the host takes in passing.
struct HostReaders {
  OpenedUsers (*openUsers)(const BoardPlace& place, Sharing sharing);
  HostCallers (*todaysCallers)(const BoardPlace& place);
  HostFigures (*figures)(const BoardPlace& place);
  // By the drop file's record number (0 when it gives none), checked by
  // name; by name alone where the number finds no such user.
  std::optional<HostCaller> (*findCaller)(const BoardPlace& place, std::int64_t recordNumber,
                                          std::string_view name);
  std::vector<HostFileCheck> (*check)(const BoardPlace& place);
};

// The host kind's readers; nothing for RemoteAccess, and for a kind this
// build cannot read.
const HostReaders* ReadersOf(BoardKind kind);
bool BoardKindReadable(BoardKind kind);

}  // namespace vorn
