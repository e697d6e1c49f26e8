// Tests of board/mystic_files.h.
#include "board/mystic_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "door/records/bbs_formats.h"
#include "platform/dos_files.h"
#include "sample/mystic_board.h"
#include "sample/stats_files.h"
#include "support/temp_dir.h"

namespace vorn::testing {
namespace {

using fixtures::MysticCallerBuilder;
using fixtures::MysticUserBuilder;

// A fixed day keeps the tests independent of the clock. Being early in January, it lets a call of
// the same day and month in the previous year stand close to one of yesterday.
constexpr LocalDateTime kToday{2027, 1, 2, 15, 4, 30};

// The decoder's result says whether the user is counted. Tests that care pass counted; the others
// look at the fields alone.
UserRecord Decoded(const MysticUserBuilder& user, bool* counted = nullptr) {
  UserRecord record;
  const bool kept = DecodeMysticUser(user.record().bytes(), record);
  if (counted != nullptr) *counted = kept;
  return record;
}

// Copies both bytes as they are, zeros included, so a date that was not filled in compares as two
// NUL characters and not as an empty string. The reference to an array of two makes the compiler
// reject a field of another size.
std::string Digits(const std::uint8_t (&digits)[2]) {
  return std::string{static_cast<char>(digits[0]), static_cast<char>(digits[1])};
}

TEST(MysticUser, DecodesEveryStatisticsField) {
  // Each counter gets a value of its own, so two fields read from each other's places cannot pass.
  const MysticUserBuilder user = MysticUserBuilder()
                                     .handle("Night Owl")
                                     .realName("Carla Jansen")
                                     .birthday({1975, 6, 1})
                                     .gender('F')
                                     .lastOn({2026, 11, 30, 23, 59, 58})
                                     .calls(128)
                                     .downloads(40)
                                     .downloadKb(9000)
                                     .uploads(7)
                                     .uploadKb(1234)
                                     .posts(321);
  bool counted = false;
  const UserRecord record = Decoded(user, &counted);
  EXPECT_TRUE(counted);
  // Both names are set, and the handle wins.
  EXPECT_EQ(record.name, "Night Owl");
  // Only two digits of each date reach the statistics: 1975 gives "75" and a last call in November
  // gives "11".
  EXPECT_EQ(Digits(record.birthYearDigits), "75");
  EXPECT_EQ(Digits(record.lastCallMonthDigits), "11");
  EXPECT_EQ(record.timesCalled, 128);
  EXPECT_EQ(record.downloadFiles, 40);
  EXPECT_EQ(record.downloadKb, 9000);
  EXPECT_EQ(record.uploadFiles, 7);
  EXPECT_EQ(record.uploadKb, 1234);
  EXPECT_EQ(record.messagesPosted, 321);
  EXPECT_EQ(record.sex, 2);
}

TEST(MysticUser, FieldEdgeCases) {
  struct Case {
    const char* name;
    MysticUserBuilder user;
    std::string birthYear, lastCallMonth;
    std::uint16_t posts;
    std::uint8_t sex;
  };
  // Built with a length because the literal "\0\0" would convert to an empty string, which Digits
  // cannot return.
  const std::string none(2, '\0');
  // Each case sets at most one field, so the remaining columns also show that nothing else
  // changes. Posts are clamped at both ends: 70000 becomes 65535 where plain truncation would give
  // 4464, and -3 becomes 0 where it would give 65533. A birth year loses its century, so 1899
  // reads "99", and a negative day number leaves the digits blank.
  const std::vector<Case> cases{
      {"nothing known", MysticUserBuilder(), none, none, 0, 0},
      {"born in 2003", MysticUserBuilder().birthday({2003, 2, 28}), "03", none, 0, 0},
      {"born in 1899", MysticUserBuilder().birthday({1899, 12, 31}), "99", none, 0, 0},
      {"a negative day number", MysticUserBuilder().birthdayDay(-5), none, none, 0, 0},
      {"last on in December", MysticUserBuilder().lastOn({2026, 12, 1, 0, 0, 0}), none, "12", 0, 0},
      {"posts beyond 16 bits", MysticUserBuilder().posts(70000), none, none, 65535, 0},
      {"negative posts", MysticUserBuilder().posts(-3), none, none, 0, 0},
      {"lower-case m", MysticUserBuilder().gender('m'), none, none, 0, 1},
      {"upper-case M", MysticUserBuilder().gender('M'), none, none, 0, 1},
      {"lower-case f", MysticUserBuilder().gender('f'), none, none, 0, 2},
      {"another letter", MysticUserBuilder().gender('X'), none, none, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const UserRecord record = Decoded(test.user);
    EXPECT_EQ(Digits(record.birthYearDigits), test.birthYear);
    EXPECT_EQ(Digits(record.lastCallMonthDigits), test.lastCallMonth);
    EXPECT_EQ(record.messagesPosted, test.posts);
    EXPECT_EQ(record.sex, test.sex);
  }
}

TEST(MysticUser, NameIsTheHandleElseTheRealNameAndNeverPastItsCapacity) {
  // An empty handle falls back to the real name.
  EXPECT_EQ(Decoded(MysticUserBuilder().realName("Bert")).name, "Bert");
  EXPECT_EQ(Decoded(MysticUserBuilder().handle("Blue Box").realName("Bert")).name, "Blue Box");

  MysticUserBuilder user;
  // Both names hold 30 characters but in different letters, so bytes taken from the real name
  // could not pass for the handle.
  user.realName(std::string(30, 'r')).handle(std::string(30, 'h'));
  fixtures::RecordImage image = user.record();
  // kHandle is where the length byte of the handle sits. Believing 255 would take the bytes behind
  // the field into the name; the decoder has to stop at 30.
  image.view().setU8(mystic_user::kHandle, 255);  // a length byte past the capacity
  UserRecord record;
  DecodeMysticUser(image.bytes(), record);
  EXPECT_EQ(record.name, std::string(30, 'h'));
}

TEST(MysticUser, OnlyTheDeletedFlagLeavesAUserOut) {
  struct Case {
    std::uint32_t flags;
    bool counted;
  };
  // 0x04 is the deleted flag. 0x54 is 0x40 + 0x10 + 0x04 and so deleted, while 0xFFFFFFFB has all
  // bits set but that one and still counts.
  for (const Case test : {Case{0, true}, Case{0x04, false}, Case{0x10, true}, Case{0x40, true},
                          Case{0x54, false}, Case{0xFFFFFFFBu, true}}) {
    SCOPED_TRACE(test.flags);
    bool counted = false;
    Decoded(MysticUserBuilder().flags(test.flags), &counted);
    EXPECT_EQ(counted, test.counted);
    // The account decoder reads the flag by itself, and its deleted must be the opposite of
    // counted for the same flags. Otherwise a user could be left out of the statistics yet be
    // accepted as a caller, or the reverse.
    EXPECT_EQ(DecodeMysticAccount(MysticUserBuilder().flags(test.flags).record().bytes()).deleted,
              !test.counted);
  }
}

// A user written as both boards counts alike: the statistics see the same
// record from either.
TEST(MysticUser, MatchesTheSameUserOnARemoteAccessBoard) {
  // One user with all figures filled, one with dates and sex but no counts, and one with a name
  // alone. The last checks that unknown dates come out blank from both decoders.
  const std::vector<fixtures::UserBuilder> users{
      fixtures::UserBuilder()
          .name("Anna Bakker")
          .lastCallDate("12-24-26")
          .birthDate("03-15-61")
          .timesCalled(312)
          .messagesPosted(77)
          .downloadFiles(12)
          .downloadKb(3400)
          .uploadFiles(3)
          .uploadKb(800)
          .sex(2),
      fixtures::UserBuilder()
          .name("Dirk Visser")
          .lastCallDate("01-01-27")
          .birthDate("07-04-99")
          .sex(1),
      fixtures::UserBuilder().name("Nobody Known"),
  };
  for (const fixtures::UserBuilder& ra : users) {
    // The expected values come from the Remote Access decoder, not from literals: what is tested
    // is that the two decoders agree.
    const UserRecord expected = DecodeUserRecord(ra.record().bytes());
    SCOPED_TRACE(expected.name);
    // MysticUserLike turns the Remote Access record into a Mystic one, so both sides start from
    // the same user.
    const UserRecord record = Decoded(fixtures::MysticUserLike(ra.record(), kToday));
    EXPECT_EQ(record.name, expected.name);
    EXPECT_EQ(Digits(record.birthYearDigits), Digits(expected.birthYearDigits));
    EXPECT_EQ(Digits(record.lastCallMonthDigits), Digits(expected.lastCallMonthDigits));
    EXPECT_EQ(record.timesCalled, expected.timesCalled);
    EXPECT_EQ(record.messagesPosted, expected.messagesPosted);
    EXPECT_EQ(record.downloadFiles, expected.downloadFiles);
    EXPECT_EQ(record.downloadKb, expected.downloadKb);
    EXPECT_EQ(record.uploadFiles, expected.uploadFiles);
    EXPECT_EQ(record.uploadKb, expected.uploadKb);
    EXPECT_EQ(record.sex, expected.sex);
  }
}

TEST(MysticAccount, IdentifiesTheCaller) {
  const MysticAccount account = DecodeMysticAccount(
      MysticUserBuilder().handle("Joe").realName("Joe Caller").security(255).record().bytes());
  // Unlike the statistics record, which keeps one name, the account holds handle and real name
  // apart.
  EXPECT_EQ(account.handle, "Joe");
  EXPECT_EQ(account.realName, "Joe Caller");
  EXPECT_EQ(account.security, 255);
  EXPECT_FALSE(account.deleted);
}

// Users "User 0", "User 1" and so on, laid end to end without a header, so record i starts at i *
// kSize. The tests below rely on that when they cut the file at a computed length.
std::string UsersBytes(int count) {
  std::vector<MysticUserBuilder> users;
  for (int index = 0; index < count; ++index)
    users.push_back(MysticUserBuilder().handle("User " + std::to_string(index)).calls(index));
  std::string bytes;
  for (const MysticUserBuilder& user : users) {
    // The image returned by record() lives until the end of this statement, which is long enough
    // for append to copy its bytes.
    bytes.append(reinterpret_cast<const char*>(user.record().bytes().data()), mystic_user::kSize);
  }
  return bytes;
}

// Reads a whole file through SnapshotRecords and returns the names in file order. The decoder's
// result is ignored, so a deleted user would be listed too: the subject here is the splitting into
// records.
std::vector<std::string> ReadNames(const std::string& path, std::int64_t* trailing = nullptr) {
  DosFiles files;
  OpenResult opened = files.open(path, Access::kRead, Sharing::kDenyNone);
  // ASSERT macros need a function returning void, so a failed open is reported here without ending
  // the helper.
  EXPECT_TRUE(opened.ok());
  SnapshotRecords records(opened.file, mystic_user::kSize);
  // The trailing bytes are asked for before any record is read; they must be known from the file's
  // size alone.
  if (trailing != nullptr) *trailing = records.trailingBytes();
  std::vector<std::string> names;
  std::span<const std::uint8_t> record;
  UserRecord user;
  while (records.next(record)) {
    DecodeMysticUser(record, user);
    names.push_back(user.name);
  }
  // next() returns false at the end and on a failure alike; error() tells the two apart.
  EXPECT_FALSE(records.error());
  return names;
}

TEST(SnapshotRecords, AFileCutAtAnyLengthGivesItsWholeRecords) {
  TempDir dir;
  const std::string whole = UsersBytes(2);
  dir.write("users.dat", whole);
  const std::string path = dir.file("users.dat");
  // Cut from the end, one byte at a time.
  for (std::size_t length = whole.size() + 1; length-- > 0;) {
    // The loop runs from the full size down to 0, so each truncation removes one more byte and the
    // file needs writing just once.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(length)), 0);
    // A value no file can give, so a count that was not filled in cannot pass for 0.
    std::int64_t trailing = -1;
    const std::vector<std::string> names = ReadNames(path, &trailing);
    // A length of kSize + 5, for instance, must give one name and 5 trailing bytes.
    const std::size_t records = length / mystic_user::kSize;
    // Has to be ASSERT: the loop below indexes names up to records.
    ASSERT_EQ(names.size(), records) << length;
    for (std::size_t index = 0; index < records; ++index)
      EXPECT_EQ(names[index], "User " + std::to_string(index));
    EXPECT_EQ(trailing, static_cast<std::int64_t>(length % mystic_user::kSize));
  }
}

TEST(SnapshotRecords, ReadsToTheSizeTheFileHadWhenItsReadingBegan) {
  TempDir dir;
  const std::string path = dir.file("users.dat");
  dir.write("users.dat", UsersBytes(2));
  DosFiles files;
  OpenResult opened = files.open(path, Access::kRead, Sharing::kDenyNone);
  ASSERT_TRUE(opened.ok());
  // Must be made before the rewrite below, since this is the moment the size is taken. Created
  // afterwards, it would rightly find five users.
  SnapshotRecords records(opened.file, mystic_user::kSize);
  dir.write("users.dat", UsersBytes(5));  // rewritten in place, three users more
  std::span<const std::uint8_t> record;
  int count = 0;
  while (records.next(record)) ++count;
  // The file holds five records by now, but the three added later lie beyond the size first seen.
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(records.error());
}

TEST(SnapshotRecords, AFileCutShortUnderTheReadingEndsWhereItWasCut) {
  TempDir dir;
  const std::string path = dir.file("users.dat");
  // More than one block of the reader, so the cut is met by a later read.
  const int users = static_cast<int>(2 * BlockReader::kBlockSize / mystic_user::kSize);
  dir.write("users.dat", UsersBytes(users));
  DosFiles files;
  OpenResult opened = files.open(path, Access::kRead, Sharing::kDenyNone);
  ASSERT_TRUE(opened.ok());
  SnapshotRecords records(opened.file, mystic_user::kSize);
  std::span<const std::uint8_t> record;
  // One record is read before the cut, so the reader is already under way with the old size when
  // the file shrinks.
  ASSERT_TRUE(records.next(record));
  // Leaves 60 whole records and 100 bytes of the next. Those bytes must not come out as a record.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(60 * mystic_user::kSize + 100)), 0);
  // Starts at 1 for the record read before the cut.
  int count = 1;
  while (records.next(record)) ++count;
  EXPECT_EQ(count, 60);
  // records() must follow the cut as well and no longer give the number the file held at the
  // start.
  EXPECT_EQ(records.records(), 60);
  // A file that shrinks is an early end, not a read error.
  EXPECT_FALSE(records.error());
}

TEST(MysticCallers, TodaysAreTheRecordsOfTodaysDateInTheirOrder) {
  TempDir dir;
  // The other two calls are near misses: one ends two minutes before midnight of the day before,
  // the other has the right day and month in the wrong year. The latter stands between today's
  // two, so the reader may not stop at the first record that fails to match.
  const std::vector<MysticCallerBuilder> calls{
      MysticCallerBuilder().when({2027, 1, 1, 23, 58, 0}).handle("Yesterday").city("Breda"),
      MysticCallerBuilder().when({2027, 1, 2, 0, 1, 4}).handle("Ansi Annie").city("Amsterdam"),
      MysticCallerBuilder().when({2026, 1, 2, 9, 0, 0}).handle("A year ago"),
      MysticCallerBuilder().when({2027, 1, 2, 14, 30, 0}).handle("Joe").city("Haarlem").gender('M'),
  };
  ASSERT_TRUE(fixtures::WriteMysticCallers(dir.file("data/callers.dat"), calls));
  DosFiles files;
  const MysticCallers callers = ReadMysticCallersToday(files, dir.path(), kToday);
  EXPECT_TRUE(callers.opened);
  // Stops the test here if the count is wrong, as the lines below index both calls.
  ASSERT_EQ(callers.calls.size(), 2u);
  EXPECT_EQ(callers.calls[0].handle, "Ansi Annie");
  EXPECT_EQ(callers.calls[0].city, "Amsterdam");
  EXPECT_EQ(callers.calls[0].when.hour, 0);
  EXPECT_EQ(callers.calls[0].when.minute, 1);
  // DOS times store seconds in steps of two, so the sample uses an even number that survives the
  // round trip.
  EXPECT_EQ(callers.calls[0].when.second, 4);
  EXPECT_EQ(callers.calls[1].handle, "Joe");
  EXPECT_EQ(callers.calls[1].gender, 'M');
}

TEST(MysticCallers, MissingOrCutShortFiles) {
  TempDir dir;
  DosFiles files;
  // No file yet: opened is false, which sets a missing list apart from an empty one.
  EXPECT_FALSE(ReadMysticCallersToday(files, dir.path(), kToday).opened);

  // Upper-case names, as a board copied from DOS has them, are found too.
  const std::string record(
      reinterpret_cast<const char*>(
          MysticCallerBuilder().when({2027, 1, 2, 8, 0, 0}).handle("Joe").record().bytes().data()),
      mystic_caller::kSize);
  // A whole record followed by the first 100 bytes of another. The part is dropped, yet the file
  // still counts as opened.
  dir.write("DATA/CALLERS.DAT", record + record.substr(0, 100));
  const MysticCallers callers = ReadMysticCallersToday(files, dir.path(), kToday);
  EXPECT_TRUE(callers.opened);
  ASSERT_EQ(callers.calls.size(), 1u);
  EXPECT_EQ(callers.calls[0].handle, "Joe");
}

TEST(DosDateTime, PacksAndUnpacksEveryField) {
  // The highest value of each field after the year. 58 is the last second that two-second steps
  // can hold.
  const LocalDateTime when{2027, 12, 31, 23, 59, 58};
  const LocalDateTime back = DosDateTimeOf(PackDosDateTime(when));
  EXPECT_EQ(back.year, 2027);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 31);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.minute, 59);
  EXPECT_EQ(back.second, 58);
  // The high word 0x0021 is 0 * 512 + 1 * 32 + 1: year 0 counted from 1980, month 1, day 1. The
  // low word is midnight.
  EXPECT_EQ(DosDateTimeOf(0x00210000).year, 1980);
  EXPECT_EQ(DosDateTimeOf(0x00210000).month, 1);
  EXPECT_EQ(DosDateTimeOf(0x00210000).day, 1);
}

}  // namespace
}  // namespace vorn::testing
