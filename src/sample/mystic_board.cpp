// The definitions of what mystic_board.h declares.
#include "sample/mystic_board.h"

#include "board/mystic_files.h"
#include "config_text/stats_config_text.h"
#include "door/records/bbs_formats.h"
#include "sample/record_file.h"
#include "sample/stats_files.h"

namespace vorn::fixtures {

namespace mu = mystic_user;
namespace mc = mystic_caller;

namespace {

// Reads two ASCII characters as a number from 0 to 99. A character that is not a digit counts as 0
// in its place, so "07" gives 7, " 7" also gives 7 and "1x" gives 10, and blank or damaged text
// never gives a negative part.
int DigitsAt(const ConstByteView& bytes, std::size_t offset) {
  const auto digit = [&](std::size_t at) {
    const std::uint8_t ch = bytes.u8(at);
    return ch >= '0' && ch <= '9' ? ch - '0' : 0;
  };
  return 10 * digit(offset) + digit(offset + 1);
}

// "MM-DD-YY" after its length byte at offset, in the century that puts it
// on or before today.
CalendarDate FullDate(const ConstByteView& bytes, std::size_t offset, const LocalDateTime& today) {
  // Offsets count from the length byte: the month is at 1 and 2, the day at 4 and 5, the year at 7
  // and 8, with the dashes skipped unread.
  const int shortYear = DigitsAt(bytes, offset + 7);
  // With today in 2027 the century is 2000: "85" would be 2085, which is past 2027, so it becomes
  // 1985, while "27" and "03" stay 2027 and 2003.
  const int century = today.year / 100 * 100;
  const int year =
      century + shortYear > today.year ? century - 100 + shortYear : century + shortYear;
  return {.year = year, .month = DigitsAt(bytes, offset + 1), .day = DigitsAt(bytes, offset + 4)};
}

// Lays the raw records end to end with no header or separator, so a record's place in the vector
// is its place in the file. Works for both builders because each offers record().
template <typename Records>
std::string Joined(const Records& records) {
  std::string bytes;
  for (const auto& record : records) {
    const auto& image = record.record().bytes();
    // The length is passed explicitly because records are binary: zero bytes inside one must not
    // end the copy.
    bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
  }
  return bytes;
}

}  // namespace

// Security level 20 and gender '?' hold until a setter replaces them; other fields keep what a new
// RecordImage of this size contains.
MysticUserBuilder::MysticUserBuilder() : record_(mu::kSize) {
  security(20);
  gender('?');
}

MysticUserBuilder& MysticUserBuilder::handle(std::string_view value) {
  record_.view().setStr(mu::kHandle, mu::kHandleCapacity, value);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::realName(std::string_view value) {
  record_.view().setStr(mu::kRealName, mu::kRealNameCapacity, value);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::city(std::string_view value) {
  record_.view().setStr(mu::kCity, mu::kCityCapacity, value);
  return *this;
}
// Converts the calendar date to a day number and stores it through birthdayDay, which also takes a
// raw value such as 0 for a date not known.
MysticUserBuilder& MysticUserBuilder::birthday(const CalendarDate& date) {
  return birthdayDay(static_cast<std::int32_t>(JulianDayNumber(date)));
}
MysticUserBuilder& MysticUserBuilder::birthdayDay(std::int32_t julianDay) {
  record_.view().setI32(mu::kBirthday, julianDay);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::gender(char value) {
  record_.view().setU8(mu::kGender, static_cast<std::uint8_t>(value));
  return *this;
}
MysticUserBuilder& MysticUserBuilder::security(std::int16_t level) {
  record_.view().setI16(mu::kSecurity, level);
  return *this;
}
// The time is packed into 32 bits in the DOS form, which counts seconds in steps of two, so an odd
// second does not survive.
MysticUserBuilder& MysticUserBuilder::firstOn(const LocalDateTime& when) {
  record_.view().setU32(mu::kFirstOn, PackDosDateTime(when));
  return *this;
}
MysticUserBuilder& MysticUserBuilder::lastOn(const LocalDateTime& when) {
  record_.view().setU32(mu::kLastOn, PackDosDateTime(when));
  return *this;
}
MysticUserBuilder& MysticUserBuilder::calls(std::int32_t value) {
  record_.view().setI32(mu::kCalls, value);
  return *this;
}
// This field is 16 bits wide, unlike the upload count, so the largest value it can hold is 65535.
MysticUserBuilder& MysticUserBuilder::downloads(std::uint16_t files) {
  record_.view().setU16(mu::kDownloads, files);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::downloadKb(std::int32_t value) {
  record_.view().setI32(mu::kDownloadKb, value);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::uploads(std::int32_t files) {
  record_.view().setI32(mu::kUploads, files);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::uploadKb(std::int32_t value) {
  record_.view().setI32(mu::kUploadKb, value);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::posts(std::int32_t value) {
  record_.view().setI32(mu::kPosts, value);
  return *this;
}
MysticUserBuilder& MysticUserBuilder::flags(std::uint32_t bits) {
  record_.view().setU32(mu::kFlags, bits);
  return *this;
}
// Reads the flags back and changes only the deleted bit, keeping the others. flags() replaces the
// whole word, so it has to be called before this one when both are used.
MysticUserBuilder& MysticUserBuilder::deleted(bool on) {
  const std::uint32_t bits = record_.view().u32(mu::kFlags);
  return flags(on ? bits | mu::kFlagDeleted : bits & ~mu::kFlagDeleted);
}

// Reads the fields straight from the RemoteAccess record and passes them through the builder's
// setters. Fields whose source date is empty are not set at all.
MysticUserBuilder MysticUserLike(const RecordImage& raUser, const LocalDateTime& today) {
  const ConstByteView ra = raUser.view();
  MysticUserBuilder user;
  const CalendarDate lastCall = FullDate(ra, user_record::kLastCallDate, today);
  // Only the date is taken from the source record, so the time of day is a fixed 18:30:00. This
  // value is built even when the date is empty, but is used only after the length check below.
  const LocalDateTime lastOn{.year = static_cast<int>(lastCall.year),
                             .month = lastCall.month,
                             .day = lastCall.day,
                             .hour = 18,
                             .minute = 30,
                             .second = 0};
  // Code 1 becomes 'M' and 2 becomes 'F'; every other value becomes '?'.
  const std::uint8_t sex = ra.u8(user_record::kSex);
  const std::string_view name = ra.strView(user_record::kName, user_record::kNameCapacity);
  user.realName(name)
      .handle(name)
      .city(ra.strView(user_record::kCity, user_record::kCityCapacity))
      .gender(sex == 1   ? 'M'
              : sex == 2 ? 'F'
                         : '?')
      .security(static_cast<std::int16_t>(ra.u16(user_record::kSecurity)));
  // An empty date is one the host does not know either.
  if (ra.u8(user_record::kBirthDate) != 0)
    user.birthday(FullDate(ra, user_record::kBirthDate, today));
  // A zero length byte means no last call. Otherwise the one date fills both fields, so the first
  // call never lies after the last.
  if (ra.u8(user_record::kLastCallDate) != 0) user.firstOn(lastOn).lastOn(lastOn);
  user.calls(ra.i32(user_record::kTimesCalled))
      .downloads(static_cast<std::uint16_t>(ra.i32(user_record::kDownloadFiles)))
      .downloadKb(ra.i32(user_record::kDownloadKb))
      .uploads(ra.i32(user_record::kUploadFiles))
      .uploadKb(ra.i32(user_record::kUploadKb))
      .posts(ra.u16(user_record::kMessagesPosted));
  return user;
}

MysticCallerBuilder::MysticCallerBuilder() : record_(mc::kSize) {}

MysticCallerBuilder& MysticCallerBuilder::when(const LocalDateTime& value) {
  record_.view().setU32(mc::kDateTime, PackDosDateTime(value));
  return *this;
}
MysticCallerBuilder& MysticCallerBuilder::handle(std::string_view value) {
  record_.view().setStr(mc::kHandle, mc::kHandleCapacity, value);
  return *this;
}
MysticCallerBuilder& MysticCallerBuilder::city(std::string_view value) {
  record_.view().setStr(mc::kCity, mc::kCityCapacity, value);
  return *this;
}
MysticCallerBuilder& MysticCallerBuilder::gender(char value) {
  record_.view().setU8(mc::kGender, static_cast<std::uint8_t>(value));
  return *this;
}

// An empty list hands over no bytes, as there is no header to write.
bool WriteMysticUsers(const std::string& path, const std::vector<MysticUserBuilder>& users) {
  return WriteFileBytes(path, Joined(users));
}

bool WriteMysticCallers(const std::string& path, const std::vector<MysticCallerBuilder>& calls) {
  return WriteFileBytes(path, Joined(calls));
}

// Goes by way of a RemoteAccess record instead of setting Mystic fields directly, so date and
// figure conversion stays in MysticUserLike. City and security level are not set here and come
// from UserBuilder's defaults; WriteMysticBoard sets the level afterwards.
MysticUserBuilder MysticUserOf(const SampleUser& user, const LocalDateTime& today) {
  UserBuilder ra;
  ra.name(user.name)
      .lastCallDate(user.lastCallDate)
      .birthDate(user.birthDate)
      .timesCalled(user.timesCalled)
      .messagesPosted(user.messagesPosted)
      .downloadFiles(user.downloadFiles)
      .downloadKb(user.downloadKb)
      .uploadFiles(user.uploadFiles)
      .uploadKb(user.uploadKb)
      .sex(user.sex);
  return MysticUserLike(ra.record(), today);
}

// The file list, the writer and the door command all take the node directory from here, so they
// agree. dir is given without a trailing slash.
std::string MysticRunDirectory(const std::string& dir) { return dir + "/mystic/temp1"; }

std::string MysticDoorCommand(const std::string& dir, const std::string& doorPath) {
  return HostDoorCommand(dir, MysticRunDirectory(dir), doorPath,
                         "--board=mystic:" + dir + "/mystic");
}

// Must name the same files WriteMysticBoard writes: four host files, then those of the program
// directory.
std::vector<std::string> MysticBoardFiles(const std::string& dir) {
  const std::string mystic = dir + "/mystic/";
  const std::string node = MysticRunDirectory(dir) + "/";
  std::vector<std::string> files{mystic + "data/users.dat", mystic + "data/callers.dat",
                                 node + "door32.sys", node + "door.sys"};
  for (std::string& file : ProgramDirectoryFiles(dir + "/VORN/")) files.push_back(std::move(file));
  return files;
}

// Directories come first, and failure there ends the work at once. After that a failed file only
// clears ok, and the remaining files are still attempted.
bool WriteMysticBoard(const std::string& dir, const SampleOptions& options) {
  const std::string mystic = dir + "/mystic/";
  const std::string node = MysticRunDirectory(dir) + "/";
  if (!MakeDirectories({mystic + "data/", node})) return false;

  // The users in record order, then one deleted user the host leaves out.
  const std::vector<SampleUser> users = SampleUsers(options);
  std::vector<MysticUserBuilder> records;
  records.reserve(users.size() + 1);
  // Record n sits at index n - 1 in both users and records; the caller lookups below rely on that.
  for (const SampleUser& user : users) {
    records.push_back(MysticUserOf(user, options.today));
    // Replaces the level MysticUserOf carried over: 255 for the sysop, 20 for the others.
    records.back().security(user.name == kSampleSysopName ? 255 : 20);
  }
  // Copies the last sample user under another name. It is appended after the rest so that no live
  // user's record number shifts.
  SampleUser gone = users.back();
  gone.name = "Deleted Dave";
  records.push_back(MysticUserOf(gone, options.today).deleted(true));
  bool ok = WriteMysticUsers(mystic + "data/users.dat", records);

  // The host keeps its last ten callers: those of today the list shows.
  std::vector<MysticCallerBuilder> calls;
  for (const SampleCall& call : SampleTodaysCalls()) {
    if (call.attribute == 1) continue;
    // Turns two digits of the call's time text into a number: for "14:05", number(0) gives 14 and
    // number(3) gives 5.
    const auto number = [&](std::size_t at) {
      return (call.on[at] - '0') * 10 + call.on[at + 1] - '0';
    };
    calls.push_back(MysticCallerBuilder()
                        .when({options.today.year, options.today.month, options.today.day,
                               number(0), number(3), 0})
                        .handle(call.name)
                        .city(call.city));
  }
  // The call stands before "&& ok" so that it runs even when users.dat failed; the other way
  // round, it would be skipped.
  ok = WriteMysticCallers(mystic + "data/callers.dat", calls) && ok;

  // The drop files Mystic writes in the node's directory, naming the sample
  // caller (record 2) by real name and handle.
  const SampleUser& caller = users[kSampleCallerRecord - 1];
  const std::string minutes = std::to_string(options.timeLimit);
  const std::string speed = std::to_string(options.speed);
  const std::string emulation = options.emulation == SampleEmulation::kPlain ? "0" : "1";
  // A speed of 0 marks a local session, with type 0 instead of 2. The fixed "2" and "20" further
  // on are the caller's record number and security level, and must match what users.dat holds.
  ok = WriteFileBytes(node + "door32.sys",
                      std::string(options.speed == 0 ? "0" : "2") + "\r\n0\r\n" + speed +
                          "\r\nMystic BBS v1.10 A38\r\n2\r\n" + caller.name + "\r\n" + caller.name +
                          "\r\n20\r\n" + minutes + "\r\n" + emulation + "\r\n1\r\n") &&
       ok;
  // Lines are found by position, so index n is line n + 1, and a line left empty here still has to
  // be written.
  std::vector<std::string> doorSys(52, "");
  doorSys[0] = options.speed == 0 ? "COM0:" : "COM1:";
  doorSys[1] = speed;
  doorSys[2] = "8";
  doorSys[3] = "1";
  doorSys[4] = speed;
  doorSys[9] = caller.name;
  doorSys[10] = "Haarlem";
  doorSys[14] = "20";
  doorSys[15] = std::to_string(caller.timesCalled);
  // Rebuilds the date with slashes: "01-02-27" becomes "01/02/27". The text needs at least six
  // characters, since substr throws when it starts past the end.
  doorSys[16] = caller.lastCallDate.substr(0, 2) + "/" + caller.lastCallDate.substr(3, 2) + "/" +
                caller.lastCallDate.substr(6, 2);
  // The same limit in seconds, then in minutes: 45 minutes gives "2700" and "45".
  doorSys[17] = std::to_string(options.timeLimit * 60);
  doorSys[18] = minutes;
  doorSys[19] = options.emulation == SampleEmulation::kPlain ? "NG" : "GR";
  doorSys[20] = "24";
  // The caller's record number again, as in door32.sys.
  doorSys[25] = "2";
  doorSys[27] = std::to_string(caller.uploadFiles);
  doorSys[28] = std::to_string(caller.downloadFiles);
  // Mystic writes the birth date as the day number it keeps.
  doorSys[31] = std::to_string(
      ConstByteView(records[kSampleCallerRecord - 1].record().bytes()).i32(mystic_user::kBirthday));
  doorSys[35] = caller.name;
  doorSys[47] = std::to_string(caller.uploadKb);
  doorSys[48] = std::to_string(caller.downloadKb);
  doorSys[51] = std::to_string(caller.messagesPosted);
  std::string doorSysText;
  for (const std::string& line : doorSys) doorSysText += line + "\r\n";
  ok = WriteFileBytes(node + "door.sys", doorSysText) && ok;

  // Starts from the default settings and points the system directory at the mystic directory
  // written above, trailing slash included.
  StatsConfigBuilder settings(DefaultStatsConfig());
  settings.bbsSystemDir(mystic).excludedName(1, kSampleSysopName);
  ok = WriteProgramDirectory(dir + "/VORN/", settings.config()) && ok;
  return ok;
}

}  // namespace vorn::fixtures
