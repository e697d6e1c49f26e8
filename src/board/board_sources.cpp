// The definitions of what board_sources.h declares.
#include "board/board_sources.h"

#include <span>
#include <utility>

#include "app/app.h"
#include "board/enigma_board.h"
#include "board/mystic_board.h"
#include "board/synchronet_board.h"
#include "door/records/bbs_formats.h"
#include "door/records/door_session.h"
#include "door/session/activity_log.h"
#include "door/session/board_files.h"
#include "door/terminal/cp437_text.h"

namespace vorn {

namespace {

// USERS.BBS: every record is a user, read through a block.
class RemoteAccessUsers final : public UserSource {
 public:
  // The member order matters: file_ is declared before reader_, so it already holds the moved file
  // when reader_ is built on it.
  RemoteAccessUsers(DosFile file, std::string fileName)
      : file_(std::move(file)), reader_(file_), fileName_(std::move(fileName)) {}

  SourceRead next(UserRecord& user) override {
    std::span<const std::uint8_t> record;
    const RecordRead read = reader_.viewRecord(user_record::kSize, record);
    if (read == RecordRead::kEndOfFile) return SourceRead::kEnd;
    // A record cut short by the end of the file is a read error.
    if (read != RecordRead::kRecord) {
      fault_ = RecordFault(fileName_, read);
      return SourceRead::kFault;
    }
    // The record is decoded into user at once, before the reader is asked for another, so the span
    // need not outlast this call.
    DecodeUserRecord(record, user);
    return SourceRead::kRecord;
  }

 private:
  DosFile file_;
  BlockReader reader_;
  std::string fileName_;
};

OpenedUsers OpenRemoteAccessUsers(const BoardPlace& place, Sharing sharing) {
  OpenedUsers opened;
  opened.fileName = UsersFileName(place.session);
  OpenResult file = place.files.open(opened.fileName, Access::kRead, sharing);
  // On a refused open the source stays empty, so ok() is false and the caller finds the DOS error
  // and the lock flag beside the name that was tried.
  if (!file.ok()) {
    opened.error = file.error;
    opened.locked = file.locked;
    return opened;
  }
  opened.source = std::make_unique<RemoteAccessUsers>(std::move(file.file), opened.fileName);
  return opened;
}

}  // namespace

// The place holds references to the app's choice, files, session and settings, so it must not
// outlive app; the date alone is a copy.
BoardPlace BoardPlaceOf(const App& app) {
  return BoardPlace{app.board, app.door.platform.files, app.door.session, app.config, app.today};
}

// A kind with a HostReaders table opens its own source. When ReadersOf gives null, the board is
// read as RemoteAccess's.
OpenedUsers OpenUsers(const BoardPlace& place, Sharing sharing) {
  if (const HostReaders* readers = ReadersOf(place.choice.kind)) {
    return readers->openUsers(place, sharing);
  }
  return OpenRemoteAccessUsers(place, sharing);
}

std::string FigureText(const BoardFigure& figure) {
  // The test is whether a figure is there, not its value: a known 0 is shown as a number.
  return figure ? Decimal(*figure) : std::string("not known");
}

void TakeHostCaller(DoorSession& session, const HostCaller& caller) {
  namespace ur = user_record;
  // The setters write through this view into the session's own caller record, so the fields not
  // set below keep the bytes they had.
  ByteView record = session.caller();
  const UserRecord& user = caller.user;
  record.setU16(ur::kMessagesPosted, user.messagesPosted);
  record.setI32(ur::kTimesCalled, user.timesCalled);
  record.setI32(ur::kUploadFiles, user.uploadFiles);
  record.setI32(ur::kDownloadFiles, user.downloadFiles);
  record.setI32(ur::kUploadKb, user.uploadKb);
  record.setI32(ur::kDownloadKb, user.downloadKb);
  record.setU8(ur::kSex, user.sex);
  record.setStr(ur::kBirthDate, ur::kDateCapacity, caller.birthDate);
  record.setStr(ur::kLastCallDate, ur::kDateCapacity, caller.lastCallDate);
}

// Has an effect on a host's board alone; for a kind without readers it returns before anything is
// looked up or logged.
void TakeCallerFromHost(App& app) {
  const HostReaders* host = ReadersOf(app.board.kind);
  if (host == nullptr) return;
  Door& door = app.door;
  const DoorSession& session = door.session;
  const BoardPlace place = BoardPlaceOf(app);
  // The drop file's real name, then its handle: a host keys its users on
  // either.
  const std::string name = TrimBlanks(session.callerName());
  const std::string handle = TrimBlanks(session.callerHandle);
  std::optional<HostCaller> caller = host->findCaller(place, session.callerRecordNumber, name);
  // The second search runs when the first found nobody and the handle would ask something new: an
  // empty handle, or one equal to the name, is not tried.
  if (!caller && !handle.empty() && handle != name)
    caller = host->findCaller(place, session.callerRecordNumber, handle);
  if (caller) {
    TakeHostCaller(door.session, *caller);
    return;
  }
  WriteLogLine(door, "-!- Warning '" + name + "' is not in the board's user base");
}

// The one place that ties a kind to its table. OpenUsers, TakeCallerFromHost and BoardKindReadable
// all go by its answer, so a new host kind needs a case here.
const HostReaders* ReadersOf(BoardKind kind) {
  switch (kind) {
    case BoardKind::kSynchronet:
      return &SynchronetReaders();
    case BoardKind::kEnigma:
      return &EnigmaReaders();
    case BoardKind::kMystic:
      return &MysticReaders();
    case BoardKind::kRemoteAccess:
      break;
  }
  return nullptr;
}

bool BoardKindReadable(BoardKind kind) {
  // RemoteAccess has no table and must be named here, or the null from ReadersOf would make it
  // look unreadable.
  return kind == BoardKind::kRemoteAccess || ReadersOf(kind) != nullptr;
}

}  // namespace vorn
