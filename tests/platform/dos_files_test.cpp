// Tests of platform/dos_files.h.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using testing::TempDir;

// The test framework builds a new fixture for each test, so a file that one test cuts or removes
// is whole again in the next. The directory is declared before the DosFiles object and therefore
// outlives it.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() {
    std::filesystem::create_directories(dir.file("ra/msgbase"));
    dir.write("ra/config.ra", "configuration");
    // The mixed case on disk matters: lower-casing a DOS name would find config.ra but not this
    // file, so a lookup has to compare with the names that are really there.
    dir.write("ra/msgbase/MsgHdr.Bbs", "headers");
    // Drive and current directory lead to the same place, so "C:\RA\X", "C:RA\X" and "RA\X" must
    // all come out as one path.
    files.mapDrive('C', dir.path());
    files.setCurrentDirectory(dir.path());
  }

  TempDir dir;
  DosFiles files;
};

TEST_F(DosFilesTest, ResolvesDosNamesToExistingFiles) {
  struct Case {
    const char* dosName;
    const char* expected;  // relative to the temp dir
  };
  // In the third case the drive gives the temporary directory, RA then matches ra, and Config.Ra
  // matches config.ra. A doubled backslash collapses into one slash, while a "." component stays
  // in the result, where it does no harm to the path.
  const std::array<Case, 7> cases{{
      {"ra/config.ra", "ra/config.ra"},
      {"RA\\CONFIG.RA", "ra/config.ra"},
      {"C:\\RA\\Config.Ra", "ra/config.ra"},
      {"c:\\ra\\MSGBASE\\msghdr.bbs", "ra/msgbase/MsgHdr.Bbs"},
      {"C:RA\\config.ra", "ra/config.ra"},
      {"ra\\\\msgbase\\.\\MSGHDR.BBS", "ra/msgbase/./MsgHdr.Bbs"},
      // Missing components are kept as written, and so is what follows them.
      {"RA\\NoSuch\\CONFIG.RA", "ra/NoSuch/CONFIG.RA"},
  }};
  for (const Case& c : cases) {
    EXPECT_EQ(files.resolve(c.dosName), dir.file(c.expected)) << c.dosName;
  }
}

TEST_F(DosFilesTest, DriveMappingComesFromTheEnvironment) {
  Environment environment;
  environment.set("VORN_DRIVES", "C=" + dir.path() + "/ra/;d=/mnt/files;bad;;E");
  const DosFiles mapped(environment);
  EXPECT_EQ(mapped.resolve("C:\\CONFIG.RA"), dir.file("ra/config.ra"));
  EXPECT_EQ(mapped.resolve("D:\\FILES\\A.ZIP"), "/mnt/files/FILES/A.ZIP");
  // An unmapped drive letter is dropped, and named to the start-up.
  EXPECT_EQ(mapped.resolve("E:\\NO-SUCH-DIR\\X"), "/NO-SUCH-DIR/X");
  EXPECT_EQ(mapped.unmappedDrive("e:\\X"), std::optional<char>('E'));
  EXPECT_EQ(mapped.unmappedDrive("E:X"), std::optional<char>('E'));
  EXPECT_EQ(mapped.unmappedDrive("c:\\CONFIG.RA"), std::nullopt);
  EXPECT_EQ(mapped.unmappedDrive("\\RA\\CONFIG.RA"), std::nullopt);
  EXPECT_EQ(mapped.unmappedDrive("/srv/bbs/ra"), std::nullopt);
  EXPECT_EQ(mapped.unmappedDrive("1:\\X"), std::nullopt);
}

TEST_F(DosFilesTest, RelativeNamesWithoutACurrentDirectoryStayRelative) {
  // With neither a drive map nor a current directory there is nothing to put in front, so only the
  // backslash changes. The name is one that should not exist in the working directory, or its case
  // could be matched to a real file.
  const DosFiles plain;
  EXPECT_EQ(plain.resolve("NOSUCH.DIR\\FILE.TXT"), "NOSUCH.DIR/FILE.TXT");
}

TEST_F(DosFilesTest, OpenMatchesCaseAndReportsDosErrors) {
  OpenResult opened = files.open("RA\\CONFIG.RA", Access::kRead, Sharing::kDenyNone);
  ASSERT_TRUE(opened.ok());
  // Six bytes are fewer than the 13 in the file, so the read counts as a whole record and stops
  // after "config".
  std::array<std::uint8_t, 6> buffer{};
  EXPECT_EQ(opened.file.readRecord(buffer), RecordRead::kRecord);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "config");

  struct Case {
    const char* dosName;
    int error;
  };
  // The error depends on which component fails. MISSING.RA is the last one in a directory that
  // exists, so the file is not found; NODIR is missing further up, and config.ra cannot serve as a
  // directory, so for those two the path is not found.
  const std::array<Case, 4> cases{{
      {"RA\\MISSING.RA", dos_error::kFileNotFound},
      {"NODIR\\CONFIG.RA", dos_error::kPathNotFound},
      {"RA\\CONFIG.RA\\X", dos_error::kPathNotFound},
      {"RA\\MSGBASE", dos_error::kAccessDenied},  // a directory is no file
  }};
  for (const Case& c : cases) {
    const OpenResult refused = files.open(c.dosName, Access::kRead, Sharing::kDenyNone);
    EXPECT_FALSE(refused.ok()) << c.dosName;
    EXPECT_EQ(refused.error, c.error) << c.dosName;
  }
}

TEST_F(DosFilesTest, ReadOnlyFileIsRefusedForWritingEvenForRoot) {
  // The kernel lets root write to a file whatever its mode bits say. For this test to pass as
  // root, the refusal has to come from a look at the mode and not from a failed open.
  ASSERT_EQ(::chmod(dir.file("ra/config.ra").c_str(), 0444), 0);
  EXPECT_TRUE(files.open("RA\\CONFIG.RA", Access::kRead, Sharing::kDenyNone).ok());
  for (Access access : {Access::kWrite, Access::kReadWrite}) {
    const OpenResult refused = files.open("RA\\CONFIG.RA", access, Sharing::kDenyNone);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, dos_error::kAccessDenied);
  }
  EXPECT_EQ(files.create("RA\\CONFIG.RA").error, dos_error::kAccessDenied);
  EXPECT_EQ(files.append("RA\\CONFIG.RA").error, dos_error::kAccessDenied);
  // The whole text is still there, so the refused create did not cut the file before it noticed
  // the mode.
  EXPECT_EQ(dir.read("ra/config.ra"), "configuration");
}

TEST_F(DosFilesTest, SharingModesRefuseConflictingOpens) {
  struct Case {
    Sharing first;
    Sharing second;
    bool secondOpens;
  };
  const std::array<Case, 7> cases{{
      {Sharing::kExclusive, Sharing::kExclusive, false},
      {Sharing::kExclusive, Sharing::kDenyWrite, false},
      {Sharing::kDenyWrite, Sharing::kExclusive, false},
      {Sharing::kDenyWrite, Sharing::kDenyWrite, true},
      {Sharing::kExclusive, Sharing::kDenyNone, true},  // an unlocked open ignores locks
      {Sharing::kDenyNone, Sharing::kExclusive, true},
      {Sharing::kCompatible, Sharing::kExclusive, true},
  }};
  for (const Case& c : cases) {
    OpenResult first = files.open("ra/config.ra", Access::kReadWrite, c.first);
    ASSERT_TRUE(first.ok());
    const OpenResult second = files.open("ra/config.ra", Access::kRead, c.second);
    EXPECT_EQ(second.ok(), c.secondOpens)
        << static_cast<int>(c.first) << "/" << static_cast<int>(c.second);
    if (!c.secondOpens) {
      EXPECT_EQ(second.error, dos_error::kAccessDenied);
      EXPECT_TRUE(second.locked);
    }
  }
  // The lock goes with the file.
  { OpenResult held = files.open("ra/config.ra", Access::kRead, Sharing::kExclusive); }
  EXPECT_TRUE(files.open("ra/config.ra", Access::kRead, Sharing::kExclusive).ok());
}

// Other programs lock with POSIX record locks: a write lock on any part of
// the file keeps out a shared open, any lock an exclusive one; an unlocked
// open ignores them, as it ignores flock locks.
TEST_F(DosFilesTest, PosixRecordLocksOfOthersRefuseTheOpensTheyConflictWith) {
  struct Case {
    short held;
    off_t start;  // the held region: from here, one byte long
    Sharing sharing;
    bool opens;
  };
  const std::array<Case, 7> cases{{
      {F_WRLCK, 0, Sharing::kDenyWrite, false},
      {F_WRLCK, 5, Sharing::kDenyWrite, false},  // one record of the file
      {F_WRLCK, 0, Sharing::kExclusive, false},
      {F_WRLCK, 0, Sharing::kDenyNone, true},
      {F_RDLCK, 0, Sharing::kDenyWrite, true},
      {F_RDLCK, 5, Sharing::kExclusive, false},
      {F_RDLCK, 0, Sharing::kCompatible, true},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + "@" + std::to_string(c.start) + "/" +
                 std::to_string(static_cast<int>(c.sharing)));
    const int other = ::open(dir.file("ra/config.ra").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    struct flock region {};
    region.l_type = c.held;
    region.l_whence = SEEK_SET;
    region.l_start = c.start;
    region.l_len = 1;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &region), 0);
    {
      const OpenResult opened = files.open("ra/config.ra", Access::kRead, c.sharing);
      EXPECT_EQ(opened.ok(), c.opens);
      EXPECT_EQ(opened.locked, !c.opens);
    }
    // A refused open leaves no flock lock behind.
    if (!c.opens) {
      OpenResult flockOnly = files.open("ra/config.ra", Access::kRead, Sharing::kDenyNone);
      EXPECT_EQ(::flock(flockOnly.file.descriptor(), LOCK_EX | LOCK_NB), 0);
    }
    ::close(other);
    if (!c.opens) {
      // Once the other program lets go, and with no flock lock left behind.
      EXPECT_TRUE(files.open("ra/config.ra", Access::kRead, c.sharing).ok());
    }
  }
}

TEST_F(DosFilesTest, RefusedCreateLeavesTheLockedFileAlone) {
  OpenResult holder = files.open("ra/config.ra", Access::kRead, Sharing::kDenyWrite);
  ASSERT_TRUE(holder.ok());
  // The lock must be won before the file is cut. A create that truncated as part of the open would
  // be refused here and would still have emptied the file under its holder.
  const OpenResult refused = files.create("RA\\CONFIG.RA", Sharing::kExclusive);
  EXPECT_EQ(refused.error, dos_error::kAccessDenied);
  EXPECT_EQ(dir.read("ra/config.ra"), "configuration");
}

TEST_F(DosFilesTest, CreateKeepsTheWrittenNameAndReusesAnExistingFile) {
  // Only the existing part of the path is matched: MsgBase becomes msgbase, while NEW.Dat has no
  // match and is created exactly as spelled.
  OpenResult created = files.create("C:\\RA\\MsgBase\\NEW.Dat");
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(created.file.write("abc"));
  created.file.close();
  EXPECT_EQ(dir.read("ra/msgbase/NEW.Dat"), "abc");
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("ra/msgbase/NEW.Dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  // Creating CONFIG.RA truncates config.ra rather than leaving a twin behind.
  OpenResult again = files.create("RA\\CONFIG.RA");
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.file.write("new"));
  again.file.close();
  // Without the truncation the three new bytes would lie over the old text and give
  // "newfiguration".
  EXPECT_EQ(dir.read("ra/config.ra"), "new");
  EXPECT_FALSE(dir.exists("ra/CONFIG.RA"));

  // A create makes the file but not the directories that lead to it.
  EXPECT_EQ(files.create("NODIR\\X.DAT").error, dos_error::kPathNotFound);
}

// A file of the program's own (a node's activity file) is never written
// through a link in its place: what the link points at, another file or
// nothing yet, stays as it was, and the file is made anew where the link
// was. A regular file there is reused, as create() reuses it.
TEST_F(DosFilesTest, CreateOwnReplacesALinkInsteadOfWritingThroughIt) {
  const std::string victim(4390, 'v');
  struct Case {
    const char* name;
    const char* linkTo;  // nullptr: a regular file, "": nothing there
  };
  const std::array<Case, 5> cases{{
      {"link to a file", "/VICTIM.TXT"},
      {"relative link to a file", "VICTIM.TXT"},
      {"link to nothing yet", "MADE.TXT"},
      {"regular file", nullptr},
      {"nothing", ""},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("VICTIM.TXT", victim);
    std::filesystem::remove(dir.file("UserDoes.2"));
    ino_t regularFile = 0;
    if (c.linkTo == nullptr) {
      dir.write("UserDoes.2", "an earlier line\r\n");
      struct stat info {};
      ASSERT_EQ(::stat(dir.file("UserDoes.2").c_str(), &info), 0);
      regularFile = info.st_ino;
    } else if (*c.linkTo == '/') {
      std::filesystem::create_symlink(dir.path() + c.linkTo, dir.file("UserDoes.2"));
    } else if (*c.linkTo != '\0') {
      std::filesystem::create_symlink(c.linkTo, dir.file("UserDoes.2"));
    }
    OpenResult created = files.createOwn("UserDoes.2");
    ASSERT_TRUE(created.ok());
    EXPECT_TRUE(created.file.write("line\r\n"));
    created.file.close();
    struct stat info {};
    ASSERT_EQ(::lstat(dir.file("UserDoes.2").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    if (regularFile != 0) {
      EXPECT_EQ(info.st_ino, regularFile);
    }
    EXPECT_EQ(dir.read("UserDoes.2"), "line\r\n");
    EXPECT_EQ(dir.read("VICTIM.TXT"), victim);
    EXPECT_FALSE(dir.exists("MADE.TXT"));
  }
}

TEST_F(DosFilesTest, AppendAddsToTheEndAndCreates) {
  // The first round creates the log and the second finds it. An open that truncated would leave
  // one line, and one that wrote from the start would overwrite the first line with the second.
  for (int i = 0; i < 2; ++i) {
    OpenResult log = files.append("RA\\VORN.LOG");
    ASSERT_TRUE(log.ok());
    EXPECT_TRUE(log.file.write("line\r\n"));
  }
  EXPECT_EQ(dir.read("ra/VORN.LOG"), "line\r\nline\r\n");
}

// A full disk lets a write out part-way. The part is taken off again, so a
// reader never finds it glued to the next line of any node; it is left only
// where cutting could take another appender's bytes with it.
TEST_F(DosFilesTest, AnAppendCutShortIsTakenOffAgainWhileTheLockIsHeld) {
  const std::string before = "first\r\n";
  const std::string line = "second line\r\n";
  auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  struct Case {
    const char* name;
    std::size_t room;    // bytes the disk still takes
    bool heldElsewhere;  // another appender keeps the lock meanwhile
    Appended outcome;
    std::string after;
  };
  const std::vector<Case> cases{
      {"room for all", 100, false, Appended::kWhole, before + line},
      {"room for a part", 4, false, Appended::kTakenOff, before},
      {"no room at all", 0, false, Appended::kNothing, before},
      {"a part while another holds the lock", 4, true, Appended::kPartLeft, before + "seco"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("ra/VORN.LOG", before);
    OpenResult other = files.open("RA\\VORN.LOG", Access::kRead, Sharing::kCompatible);
    ASSERT_TRUE(other.ok());
    if (c.heldElsewhere) {
      // This open has its own file description, so its flock conflicts with the log's even within
      // one process. LOCK_NB turns an unexpected conflict into a failed assertion instead of a
      // hang.
      ASSERT_EQ(::flock(other.file.descriptor(), LOCK_EX | LOCK_NB), 0);
    }
    OpenResult log = files.append("RA\\VORN.LOG");
    ASSERT_TRUE(log.ok());
    Appended outcome = Appended::kWhole;
    {
      // The inner block limits only the append; the object is gone before the result is read back.
      const testing::FileSizeLimit disk(before.size() + c.room);
      outcome = log.file.appendWhole(bytes(line));
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(dir.read("ra/VORN.LOG"), c.after);
  }
}

// A record rewritten in place under a file-size limit (ulimit -f in the
// BBS's start script) goes out whole or not at all: a limit inside it would
// leave the first part new and the rest old. The file stays the same file,
// so a second link to it sees what was written.
TEST_F(DosFilesTest, AnOverwriteIsWholeOrRefusedBeforeAByteGoesOut) {
  const std::string before = "old-record|old-record|tail";
  const std::string record = "new-record|new-record";
  struct Case {
    const char* name;
    std::int64_t position;
    std::uint64_t limit;
    bool written;
    std::string after;
  };
  const std::vector<Case> cases{
      {"room to spare", 0, 100, true, record + "|tail"},
      {"the limit at the record's end", 0, record.size(), true, record + "|tail"},
      {"the limit inside the record", 0, 8, false, before},
      {"the limit before the position", 11, 4, false, before},
      {"a record past the end", 11, 100, true, "old-record|" + record},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("ra/vorn.cfg", before);
    std::filesystem::remove(dir.file("ra/other-link"));
    std::filesystem::create_hard_link(dir.file("ra/vorn.cfg"), dir.file("ra/other-link"));
    OpenResult opened = files.open("RA\\VORN.CFG", Access::kReadWrite, Sharing::kCompatible);
    ASSERT_TRUE(opened.ok());
    bool written = false;
    int error = 0;
    {
      const testing::FileSizeLimit disk(c.limit);
      written = opened.file.overwrite(
          c.position,
          std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()));
      error = errno;
    }
    opened.file.close();
    EXPECT_EQ(written, c.written);
    if (!c.written) {
      EXPECT_EQ(error, EFBIG);
    }
    EXPECT_EQ(dir.read("ra/vorn.cfg"), c.after);
    EXPECT_EQ(dir.read("ra/other-link"), c.after);
  }
}

TEST_F(DosFilesTest, ReadAllExistsAndRemove) {
  EXPECT_EQ(files.readAll("RA\\CONFIG.RA"), "configuration");
  // An empty optional tells a missing file apart from an empty one, which would give an empty
  // string.
  EXPECT_EQ(files.readAll("RA\\NONE.RA"), std::nullopt);
  EXPECT_TRUE(files.exists("c:\\ra\\config.RA"));
  EXPECT_FALSE(files.exists("RA\\NONE.RA"));
  // A directory does not count as an existing file, in line with the refusal to open one.
  EXPECT_FALSE(files.exists("RA\\MSGBASE"));
  EXPECT_TRUE(files.remove("RA\\CONFIG.RA"));
  EXPECT_FALSE(dir.exists("ra/config.ra"));
  EXPECT_FALSE(files.remove("RA\\CONFIG.RA"));
}

TEST_F(DosFilesTest, RecordReadsEndCleanlyOrShort) {
  // Ten bytes in records of four give two whole records and then "CC", a short one. The short read
  // uses up those two bytes, so the read after it meets the end and does not report the same
  // remainder again.
  dir.write("records.dat", "AAAABBBBCC");
  OpenResult file = files.open("RECORDS.DAT", Access::kRead, Sharing::kDenyNone);
  ASSERT_TRUE(file.ok());
  std::array<std::uint8_t, 4> record{};
  EXPECT_EQ(file.file.readRecord(record), RecordRead::kRecord);
  EXPECT_EQ(file.file.readRecord(record), RecordRead::kRecord);
  EXPECT_EQ(file.file.readRecord(record), RecordRead::kShortRecord);
  EXPECT_EQ(file.file.readRecord(record), RecordRead::kEndOfFile);
  ASSERT_TRUE(file.file.seek(8));
  // The position is now 8, yet the size is that of the whole file and not of the two bytes still
  // ahead.
  EXPECT_EQ(file.file.size(), 10);

  // A file that was never opened gives an error and not an end of file, and its size is -1, so it
  // cannot pass for an empty file.
  DosFile closed;
  EXPECT_EQ(closed.readRecord(record), RecordRead::kError);
  EXPECT_FALSE(closed.write("x"));
  EXPECT_EQ(closed.size(), -1);
}

// A file of `count` records of `size` bytes, each record its own bytes, and
// `tail` bytes more.
std::string Records(std::size_t count, std::size_t size, std::size_t tail = 0) {
  std::string bytes;
  // The record number adds 7 per record to a pattern that repeats every 251 bytes, and the cast
  // keeps the low eight bits. With records of 1016 bytes, record 0 begins with 0 and record 1 with
  // 7 + 1016 % 251 = 19, so a neighbour handed out in its place shows up.
  for (std::size_t index = 0; index < count * size + tail; ++index)
    bytes += static_cast<char>(index / size * 7 + index % 251);
  return bytes;
}

// What reading a file record by record gives: each outcome, and the bytes of
// each whole record, up to the end or the first fault. next reads a record
// and points its argument at the bytes.
template <typename Next>
std::vector<std::string> AllRecords(Next next) {
  std::vector<std::string> outcomes;
  for (;;) {
    std::span<const std::uint8_t> record;
    const RecordRead read = next(record);
    if (read != RecordRead::kRecord) {
      // One closing word ends the list, so n whole records give n + 1 entries. The bytes of a
      // short record are not kept, only the fact that it was short.
      outcomes.push_back(read == RecordRead::kEndOfFile     ? "end"
                         : read == RecordRead::kShortRecord ? "short"
                                                            : "error");
      return outcomes;
    }
    // The bytes are copied now because the span points into a buffer that the next read may fill
    // again.
    outcomes.emplace_back(record.begin(), record.end());
  }
}

// Works for a DosFile and a BlockReader alike, since both offer readRecord; that lets one loop
// produce the expected list and the list under test.
template <typename Reader>
std::vector<std::string> ReadAllRecords(Reader& reader, std::size_t size) {
  std::vector<std::uint8_t> copy(size);
  return AllRecords([&](std::span<const std::uint8_t>& record) {
    // The span is set before the read, but it refers to the same memory, so it shows the bytes
    // once readRecord has filled them in.
    record = copy;
    return reader.readRecord(copy);
  });
}

// Each record viewed in the reader's block.
std::vector<std::string> ViewAllRecords(BlockReader& reader, std::size_t size) {
  return AllRecords(
      [&](std::span<const std::uint8_t>& record) { return reader.viewRecord(size, record); });
}

// Records that do not divide the block, files shorter and far longer than
// one block, with and without a short last record; copied out or viewed.
TEST_F(DosFilesTest, ABlockReaderGivesWhatRecordReadsGive) {
  struct Case {
    std::size_t count, size, tail;
  };
  // A block holds 64 records of 1016 bytes and a part of another, so 200 of them run over more
  // than three blocks and some records straddle two. A tail of 1015 is one byte short of a further
  // record. A count of 0 gives an empty file and one with nothing but a short record.
  for (const Case file :
       {Case{0, 1016, 0}, Case{0, 1016, 500}, Case{2, 4, 2}, Case{3, 1016, 0}, Case{200, 1016, 0},
        Case{200, 1016, 1015}, Case{129, 1024, 1}, Case{1000, 214, 0}}) {
    SCOPED_TRACE(::testing::Message() << file.count << " x " << file.size << " + " << file.tail);
    dir.write("records.dat", Records(file.count, file.size, file.tail));
    // Each way of reading needs its own open, because reads through one file would move the
    // position for the others.
    OpenResult plain = files.open("RECORDS.DAT", Access::kRead, Sharing::kDenyNone);
    OpenResult blocked = files.open("RECORDS.DAT", Access::kRead, Sharing::kDenyNone);
    OpenResult viewed = files.open("RECORDS.DAT", Access::kRead, Sharing::kDenyNone);
    ASSERT_TRUE(plain.ok() && blocked.ok() && viewed.ok());
    BlockReader reader(blocked.file);
    BlockReader viewer(viewed.file);
    const std::vector<std::string> expected = ReadAllRecords(plain.file, file.size);
    EXPECT_EQ(ReadAllRecords(reader, file.size), expected);
    EXPECT_EQ(ViewAllRecords(viewer, file.size), expected);
    // Agreement alone would also hold if all three readers stopped early, so the number of entries
    // is checked against the records written.
    EXPECT_EQ(expected.size(), file.count + 1);
  }
}

TEST_F(DosFilesTest, ABlockReaderReadsOnIntoWhatWasAddedAndEndsWhereTheFileWasCut) {
  constexpr std::size_t kSize = 1016;
  constexpr std::size_t kPerBlock = BlockReader::kBlockSize / kSize;  // 64, and a part
  std::vector<std::uint8_t> record(kSize);
  const std::string all = Records(300, kSize);

  // Grown after the reader met the end, and while a block was in use.
  dir.write("grows.dat", all.substr(0, 2 * kSize));
  OpenResult grows = files.open("GROWS.DAT", Access::kRead, Sharing::kDenyNone);
  BlockReader growing(grows.file);
  EXPECT_EQ(growing.readRecord(record), RecordRead::kRecord);
  EXPECT_EQ(growing.readRecord(record), RecordRead::kRecord);
  EXPECT_EQ(growing.readRecord(record), RecordRead::kEndOfFile);
  // The end met before is not final. The same file is written again with the same first records,
  // so the reader goes on at the third one, which begins at byte 2 * 1016 = 2032.
  dir.write("grows.dat", all.substr(0, 100 * kSize));
  EXPECT_EQ(growing.readRecord(record), RecordRead::kRecord);
  EXPECT_EQ(std::string(record.begin(), record.end()), all.substr(2 * kSize, kSize));
  dir.write("grows.dat", all);
  // Three records have been read by now, which leaves 297 and the closing "end", 298 entries in
  // all.
  EXPECT_EQ(ReadAllRecords(growing, kSize).size(), 300 - 3 + 1) << "every record once, in order";

  // Cut inside a later block, once the first block is in use.
  dir.write("shrinks.dat", all);
  OpenResult shrinks = files.open("SHRINKS.DAT", Access::kRead, Sharing::kDenyNone);
  BlockReader shrinking(shrinks.file);
  EXPECT_EQ(shrinking.readRecord(record), RecordRead::kRecord);
  // The file now holds 3 * 64 = 192 whole records and ten bytes. One record was read before the
  // cut, so 191 remain, and the ten bytes add the closing "short".
  std::filesystem::resize_file(dir.file("shrinks.dat"), 3 * kPerBlock * kSize + 10);
  const std::vector<std::string> rest = ReadAllRecords(shrinking, kSize);
  EXPECT_EQ(rest.size(), 3 * kPerBlock - 1 + 1);
  EXPECT_EQ(rest.back(), "short");
}

TEST_F(DosFilesTest, ABlockReaderReportsAReadError) {
  std::array<std::uint8_t, 16> record{};
  // This opens like a regular file, but reading it from position 0 asks for memory at address 0,
  // which is not mapped, so the read fails without any need for a damaged disk.
  OpenResult memory = files.open("/proc/self/mem", Access::kRead, Sharing::kDenyNone);
  ASSERT_TRUE(memory.ok());
  BlockReader failing(memory.file);
  EXPECT_EQ(failing.readRecord(record), RecordRead::kError);
  std::span<const std::uint8_t> viewed;
  EXPECT_EQ(failing.view(record.size(), viewed), -1);
  EXPECT_EQ(failing.viewRecord(record.size(), viewed), RecordRead::kError);

  DosFile closed;
  BlockReader unopened(closed);
  EXPECT_EQ(unopened.readRecord(record), RecordRead::kError);
}

TEST_F(DosFilesTest, ABlockReaderHandsOutPiecesOfWhatItRead) {
  const std::string all = Records(100, 1000, 7);
  dir.write("display.ans", all);
  OpenResult opened = files.open("DISPLAY.ANS", Access::kRead, Sharing::kDenyNone);
  BlockReader reader(opened.file);
  std::string read;
  std::span<const std::uint8_t> piece;
  // A piece may be smaller than the 128 bytes asked for, so the loop goes by the returned count
  // and stops at 0 or below. The 100007 bytes take more than one block, and each piece is copied
  // before the next is requested.
  for (long count = reader.view(128, piece); count > 0; count = reader.view(128, piece)) {
    EXPECT_EQ(piece.size(), static_cast<std::size_t>(count));
    EXPECT_LE(piece.size(), 128u);
    read.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  }
  EXPECT_EQ(read, all);
  // Asking again at the end gives 0 once more and empties the span, so the last piece cannot be
  // taken for new data.
  EXPECT_EQ(reader.view(128, piece), 0);
  EXPECT_TRUE(piece.empty());
}

TEST_F(DosFilesTest, FileMovesAndTruncates) {
  OpenResult opened = files.open("ra/config.ra", Access::kReadWrite, Sharing::kDenyNone);
  DosFile moved = std::move(opened.file);
  // The source must give up its descriptor, or two objects would close the same one.
  EXPECT_FALSE(opened.file.isOpen());
  ASSERT_TRUE(moved.isOpen());
  EXPECT_TRUE(moved.truncate(6));
  moved.close();
  EXPECT_EQ(dir.read("ra/config.ra"), "config");
}

// Files that are no regular file, each where the door expects one: a FIFO
// nobody writes to or reads from (an open of it waits for ever), a device
// reached through a link, a socket and a directory.
class NotARegularFileTest : public DosFilesTest {
 protected:
  NotARegularFileTest() {
    EXPECT_EQ(::mkfifo(dir.file("fifo.bbs").c_str(), 0644), 0);
    // The link itself leads to a device that would open at once, so this case shows that the check
    // looks at what is behind the link.
    std::filesystem::create_symlink("/dev/null", dir.file("device.bbs"));
    std::filesystem::create_directory(dir.file("folder.bbs"));
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket.bbs");
    // The address field is a small fixed array; the test leaves room for the terminating zero that
    // is copied along with the path.
    if (socketPath.size() < sizeof address.sun_path) {
      std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
      EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
  }
  ~NotARegularFileTest() override { ::close(socket_); }

  static constexpr std::array<const char*, 4> kNames{"FIFO.BBS", "DEVICE.BBS", "SOCKET.BBS",
                                                     "FOLDER.BBS"};
  int socket_ = -1;
};

// Every way of opening refuses them at once as access denied, reads nothing
// and writes nothing. The opens run in a child that an alarm ends, so an
// open that waits fails the test within seconds instead of holding it.
TEST_F(NotARegularFileTest, EveryOpenRefusesThemWithoutWaiting) {
  const auto child = [this] {
    ::alarm(5);
    std::string faults;
    const auto expectRefused = [&faults](const OpenResult& result, const std::string& what) {
      if (result.ok() || result.error != dos_error::kAccessDenied)
        faults += what + " was not refused as access denied\n";
    };
    for (const std::string name : kNames) {
      for (const Access access : {Access::kRead, Access::kWrite, Access::kReadWrite}) {
        expectRefused(files.open(name, access, Sharing::kDenyNone),
                      "open " + name + " access " + std::to_string(static_cast<int>(access)));
      }
      expectRefused(files.create(name), "create " + name);
      expectRefused(files.create(name, Sharing::kExclusive), "exclusive create " + name);
      expectRefused(files.append(name), "append " + name);
      // A link in the place of a file of one's own goes; anything else stays.
      if (name != "DEVICE.BBS") expectRefused(files.createOwn(name), "createOwn " + name);
      if (files.readAll(name)) faults += "readAll " + name + " read something\n";
      if (files.exists(name)) faults += name + " counts as an existing file\n";
      if (OpenRegularFile(dir.file(name), O_RDONLY) >= 0) faults += "raw open " + name + "\n";
    }
    std::fputs(faults.c_str(), stderr);
    ::_exit(faults.empty() ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
  for (const char* name : {"fifo.bbs", "folder.bbs"}) EXPECT_TRUE(dir.exists(name)) << name;
}

// A FIFO whose other end is open (a reader waiting for the log, say) is
// refused too: writing to it could block, and its bytes are no file.
TEST_F(NotARegularFileTest, AFifoWithAProcessAtTheOtherEndIsRefused) {
  // O_NONBLOCK lets the read end open at once although nobody has the FIFO open for writing.
  const int reader = ::open(dir.file("fifo.bbs").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // With a reader present, even a non-blocking open for writing would succeed, so the refusal has
  // to rest on the kind of file.
  EXPECT_EQ(files.append("FIFO.BBS").error, dos_error::kAccessDenied);
  EXPECT_EQ(files.create("FIFO.BBS").error, dos_error::kAccessDenied);
  std::array<char, 8> buffer{};
  // A read gives 0 only when the FIFO is empty and no writer has it open, so this also shows that
  // the refused opens left no descriptor behind.
  EXPECT_EQ(::read(reader, buffer.data(), buffer.size()), 0) << "nothing was written";
  ::close(reader);
}

TEST_F(DosFilesTest, ARegularFileOpensForBlockingReads) {
  const int descriptor = OpenRegularFile(dir.file("ra/config.ra"), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  const int flags = ::fcntl(descriptor, F_GETFL);
  // An open that must not wait on a FIFO needs O_NONBLOCK, but the caller is to get a descriptor
  // without it.
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  // Close-on-exec keeps the descriptor from leaking into programs that the process starts.
  EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
  ::close(descriptor);
  // Cleared first, so that the value checked below must come from this open.
  errno = 0;
  EXPECT_EQ(OpenRegularFile(dir.file("ra/none.ra"), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(TextLinesTest, SplitsOnCrLfAndLf) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not start another, so "one\r\n" is one line and "\n\r\n" is
  // two empty ones. A CR is dropped only directly before an LF, which is why "last\r" keeps its
  // own.
  const std::array<Case, 6> cases{{
      {"", {}},
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"one\r\n", {"one"}},
      {"\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR is part of the line
      {"last\r", {"last\r"}},
  }};
  for (const Case& c : cases) {
    TextLines lines(c.text);
    std::vector<std::string> got;
    while (!lines.atEnd()) got.push_back(lines.next());
    EXPECT_EQ(got, c.lines) << c.text;
    // Past the end, next gives an empty string, which looks just like an empty line; a caller has
    // to ask atEnd to tell them apart.
    EXPECT_EQ(lines.next(), "");
  }
}

}  // namespace
}  // namespace vorn
