#include "board/board_sources.h"

#include <span>
#include <utility>

#include "app/app.h"
#include "door/session/bbs_formats.h"
#include "door/session/board_files.h"

namespace vorn {

namespace {

// USERS.BBS: every record is a user, read through a block.
class RemoteAccessUsers final : public UserSource {
 public:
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
  if (!file.ok()) {
    opened.error = file.error;
    opened.locked = file.locked;
    return opened;
  }
  opened.source = std::make_unique<RemoteAccessUsers>(std::move(file.file), opened.fileName);
  return opened;
}

}  // namespace

BoardPlace BoardPlaceOf(const App& app) {
  return BoardPlace{app.board, app.door.platform.files, app.door.session, app.config, app.today};
}

OpenedUsers OpenUsers(const BoardPlace& place, Sharing sharing) {
  if (const HostReaders* readers = ReadersOf(place.choice.kind)) {
    return readers->openUsers(place, sharing);
  }
  return OpenRemoteAccessUsers(place, sharing);
}

const HostReaders* ReadersOf(BoardKind kind) {
  switch (kind) {
    case BoardKind::kRemoteAccess:
    case BoardKind::kSynchronet:
    case BoardKind::kEnigma:
    case BoardKind::kMystic:
      break;
  }
  return nullptr;
}

bool BoardKindReadable(BoardKind kind) {
  return kind == BoardKind::kRemoteAccess || ReadersOf(kind) != nullptr;
}

}  // namespace vorn
