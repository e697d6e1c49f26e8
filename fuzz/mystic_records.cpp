// Arbitrary users.dat and callers.dat contents through Mystic's readers: the
// first two bytes (low first) give the length of users.dat, the rest is
// callers.dat. Every record decodes within its fields' bounds; the scan, the
// caller's search and today's callers end on any file, whole or cut short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/board_sources.h"
#include "board/mystic_board.h"
#include "board/mystic_files.h"
#include "door/records/door_session.h"
#include "sample/record_file.h"
#include "support/fuzz_door.h"

namespace {

using vorn::testing::Check;

// At this limit usersLength is at most 65534, so the two length bytes can still reach every split.
constexpr std::size_t kMaxInput = 1 << 16;

// Made on the first call and kept, so later inputs overwrite the same two files. The trailing
// slash lets callers append relative names directly.
const std::string& WorkDirectory() {
  static const std::string directory = vorn::testing::MakeFuzzDirectory("mystic") + "/";
  return directory;
}

// The pair must be whole: two zero bytes or two ASCII digits. A half-filled pair such as '7' and 0
// fails.
bool DigitsOrUnset(const std::uint8_t (&digits)[2]) {
  const auto digit = [](std::uint8_t ch) { return ch >= '0' && ch <= '9'; };
  return (digits[0] == 0 && digits[1] == 0) || (digit(digits[0]) && digit(digits[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < 2 || size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The modulus keeps usersLength within 0 to size - 2, so both substr calls start inside the
  // input. With size 10 and length bytes 12 and 0, 12 % 9 gives 3 bytes of users and 5 of callers.
  const std::size_t usersLength = (data[0] | (data[1] << 8)) % (size - 1);
  const std::string_view users = bytes.substr(2, usersLength);
  const std::string_view callers = bytes.substr(2 + usersLength);

  UserRecord user;
  for (std::size_t at = 0; at < users.size(); at += mystic_user::kSize) {
    const auto* start = reinterpret_cast<const std::uint8_t*>(users.data()) + at;
    // The last record may be cut short; the span then ends with the data.
    const std::span<const std::uint8_t> record(start,
                                               std::min(mystic_user::kSize, users.size() - at));
    DecodeMysticUser(record, user);
    Check(user.name.size() <= mystic_user::kHandleCapacity);
    Check(user.sex <= 2);
    Check(DigitsOrUnset(user.birthYearDigits));
    Check(DigitsOrUnset(user.lastCallMonthDigits));
    const MysticAccount account = DecodeMysticAccount(record);
    Check(account.handle.size() <= mystic_user::kHandleCapacity);
    Check(account.realName.size() <= mystic_user::kRealNameCapacity);
  }

  // Stopping here keeps the readers from running on files left by an earlier input.
  if (!fixtures::WriteFileBytes(WorkDirectory() + "data/users.dat", users)) std::abort();
  if (!fixtures::WriteFileBytes(WorkDirectory() + "data/callers.dat", callers)) std::abort();
  const BoardChoice choice{BoardKind::kMystic, WorkDirectory()};
  const DosFiles files;
  const DoorSession session;
  const StatsConfig config;
  // The seed corpus dates its Mystic calls to this same day; change both together, or they no
  // longer count as today's.
  const BoardPlace place{choice, files, session, config, {2027, 1, 2}};
  OpenedUsers opened = OpenUsers(place, Sharing::kDenyNone);
  Check(opened.ok());
  std::size_t counted = 0;
  while (opened.source->next(user) == SourceRead::kRecord) ++counted;
  // The division rounds down, so a cut-short tail must not come back as a record.
  Check(counted <= users.size() / mystic_user::kSize);

  const HostReaders& readers = MysticReaders();
  // substr throws when it starts past the end, hence the size test; 12 bytes of users give a
  // 3-byte name.
  const std::string name = users.size() > 9 ? std::string(users.substr(9, 8)) : "Joe";
  if (const auto caller = readers.findCaller(place, data[0] % 8, name))
    Check(caller->birthDate.size() == 0 || caller->birthDate.size() == 8);
  const HostCallers today = readers.todaysCallers(place);
  Check(today.calls.size() <= callers.size() / mystic_caller::kSize);
  for (const LastCall& call : today.calls) Check(call.logOnTime.size() == 5);
  return 0;
}
