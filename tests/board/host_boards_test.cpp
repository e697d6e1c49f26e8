// Mystic and ENiGMA boards through the board sources, as the door, the
// report and the check take them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/stats_config.h"
#include "board/board_sources.h"
#include "door/records/door_session.h"
#include "sample/enigma_board.h"
#include "sample/mystic_board.h"
#include "support/temp_dir.h"

namespace vorn::testing {
namespace {

using fixtures::EnigmaUserBuilder;
using fixtures::MysticUserBuilder;

// Runs Mystic and ENiGMA boards through the interface the door uses for every host, to see that
// both give the same kind of answers. HostBoard holds a temporary directory and the settings that
// place hands on, with 2 January 2027 as today; readers picks the functions for its kind and scan
// walks the counted users. The fixtures write much the same people to both boards, so that one
// table of cases can serve both. Files have to be written before the call that reads them, and
// several tests leave them out on purpose.
struct HostBoard {
  explicit HostBoard(BoardKind kind) : choice{kind, dir.path() + "/"} {}

  BoardPlace place() const { return BoardPlace{choice, files, session, config, {2027, 1, 2}}; }
  const HostReaders& readers() const { return *ReadersOf(choice.kind); }

  // Gives the names up to the first result that is not a record. The two pointers are optional and
  // receive that last result and the source's fault, which is asked for while the source still
  // exists. If opening fails there is no source to read, so the list comes back empty.
  std::vector<std::string> scan(SourceRead* last = nullptr, FileFault* fault = nullptr) const {
    OpenedUsers opened = OpenUsers(place(), Sharing::kDenyNone);
    EXPECT_TRUE(opened.ok()) << opened.error;
    std::vector<std::string> names;
    if (!opened.ok()) return names;
    UserRecord user;
    SourceRead read;
    while ((read = opened.source->next(user)) == SourceRead::kRecord) names.push_back(user.name);
    if (last != nullptr) *last = read;
    if (fault != nullptr) *fault = opened.source->fault();
    return names;
  }

  // Must stay ahead of choice: members are initialised in the order they are declared, and choice
  // takes its directory from this one.
  TempDir dir;
  BoardChoice choice;
  DosFiles files;
  DoorSession session;
  StatsConfig config;
};

// The deleted user still occupies the second record, which makes Joe number 3. The caller lookup
// below relies on these numbers.
void WriteMysticUsers(const HostBoard& board) {
  ASSERT_TRUE(fixtures::WriteMysticUsers(
      board.dir.file("data/users.dat"),
      {MysticUserBuilder().handle("Sysop").realName("Sam Sysop").security(255),
       MysticUserBuilder().handle("Gone").deleted(true),
       MysticUserBuilder()
           .handle("Joe")
           .realName("Joe Caller")
           .city("Haarlem")
           .security(20)
           .birthday({1971, 4, 30})
           .lastOn({2026, 12, 24, 20, 15, 0})
           .calls(88)}));
}

// One user each with status 0, 1 and 2 and one without any. Only the first and the last are
// counted, and Joe's id is 4.
void WriteEnigmaUsers(const HostBoard& board) {
  ASSERT_TRUE(fixtures::WriteEnigmaUsers(
      board.dir.file("db/user.sqlite3"),
      {EnigmaUserBuilder(1, "sysop"), EnigmaUserBuilder(2, "gone").property("account_status", "0"),
       EnigmaUserBuilder(3, "idle").property("account_status", "1"),
       EnigmaUserBuilder(4, "joe")
           .property("real_name", "Joe Caller")
           .property("location", "Haarlem")
           .property("birthdate", "1971-04-30T00:00:00.000+01:00")
           .property("last_login_timestamp", "2026-12-24T20:15:00.000+01:00")
           .property("login_count", "88")
           .property("account_status", "2")},
      {}));
}

TEST(HostBoards, TheUsersTheHostCounts) {
  HostBoard mystic(BoardKind::kMystic);
  WriteMysticUsers(mystic);
  EXPECT_EQ(mystic.scan(), (std::vector<std::string>{"Sysop", "Joe"}));

  HostBoard enigma(BoardKind::kEnigma);
  WriteEnigmaUsers(enigma);
  EXPECT_EQ(enigma.scan(), (std::vector<std::string>{"sysop", "joe"}));
}

TEST(HostBoards, AMissingUserBaseIsTheDoorsMissingUserBase) {
  for (const BoardKind kind : {BoardKind::kMystic, BoardKind::kEnigma}) {
    HostBoard board(kind);
    // Nothing was written, so the opening itself fails, with an error that counts as a missing
    // file. A file that exists but is damaged opens and fails later, as the next test shows.
    const OpenedUsers opened = OpenUsers(board.place(), Sharing::kDenyNone);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(dos_error::IsMissing(opened.error)) << opened.error;
  }
}

TEST(HostBoards, AnEnigmaUserBaseThatWillNotOpenSaysWhyAtTheFirstUser) {
  HostBoard board(BoardKind::kEnigma);
  board.dir.write("db/user.sqlite3", std::string(4096, 'x'));
  // Starts as a record so that the fault expected below can only have come from the scan.
  SourceRead last = SourceRead::kRecord;
  FileFault fault;
  EXPECT_TRUE(board.scan(&last, &fault).empty());
  EXPECT_EQ(last, SourceRead::kFault);
  EXPECT_EQ(fault.fileName, board.dir.file("db/user.sqlite3"));
  EXPECT_EQ(fault.fault, board.dir.file("db/user.sqlite3") + ": file is not a database");
}

TEST(HostBoards, TheCallerByRecordNumberCheckedByNameElseByName) {
  struct Case {
    const char* name;
    BoardKind kind;
    std::int64_t number;
    const char* dropName;
    bool found;
  };
  // The number is tried first but holds only if the name fits that user's handle or real name, in
  // any letter case. Number 1 with "Joe" leads to the sysop, does not fit, and the search by name
  // finds Joe after all. Deleted, disabled and inactive users are not found by either way.
  const std::vector<Case> cases{
      {"Mystic, number and handle", BoardKind::kMystic, 3, "joe", true},
      {"Mystic, number and real name", BoardKind::kMystic, 3, "Joe Caller", true},
      {"Mystic, another's number", BoardKind::kMystic, 1, "Joe", true},
      {"Mystic, no number", BoardKind::kMystic, 0, "Joe", true},
      {"Mystic, a deleted user", BoardKind::kMystic, 2, "Gone", false},
      {"Mystic, nobody of that name", BoardKind::kMystic, 3, "Jim", false},
      {"ENiGMA, id and user name", BoardKind::kEnigma, 4, "JOE", true},
      {"ENiGMA, id and real name", BoardKind::kEnigma, 4, "Joe Caller", true},
      {"ENiGMA, another's id", BoardKind::kEnigma, 1, "joe", true},
      {"ENiGMA, a disabled user", BoardKind::kEnigma, 2, "gone", false},
      {"ENiGMA, an inactive user", BoardKind::kEnigma, 3, "idle", false},
      {"ENiGMA, nobody of that name", BoardKind::kEnigma, 4, "jim", false},
  };
  HostBoard mystic(BoardKind::kMystic);
  WriteMysticUsers(mystic);
  HostBoard enigma(BoardKind::kEnigma);
  WriteEnigmaUsers(enigma);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const HostBoard& board = test.kind == BoardKind::kMystic ? mystic : enigma;
    const std::optional<HostCaller> caller =
        board.readers().findCaller(board.place(), test.number, test.dropName);
    ASSERT_EQ(caller.has_value(), test.found);
    if (!caller) continue;
    EXPECT_EQ(caller->user.name, test.kind == BoardKind::kMystic ? "Joe" : "joe");
    EXPECT_EQ(caller->user.timesCalled, 88);
    EXPECT_EQ(caller->city, "Haarlem");
    // Both boards hand over dates as month, day and two digits of the year, so 30 April 1971
    // becomes 04-30-71 whichever file it came from.
    EXPECT_EQ(caller->birthDate, "04-30-71");
    EXPECT_EQ(caller->lastCallDate, "12-24-26");
    EXPECT_EQ(caller->security, test.kind == BoardKind::kMystic ? 20 : 0);
  }
  // ENiGMA keeps no level: its administrator is shown as a sysop.
  EXPECT_EQ(enigma.readers().findCaller(enigma.place(), 1, "sysop")->security, 255);
}

TEST(HostBoards, TodaysCallersAsTheListShowsThem) {
  HostBoard mystic(BoardKind::kMystic);
  ASSERT_TRUE(fixtures::WriteMysticCallers(
      mystic.dir.file("data/callers.dat"),
      {fixtures::MysticCallerBuilder().when({2027, 1, 1, 22, 0, 0}).handle("Yesterday"),
       fixtures::MysticCallerBuilder().when({2027, 1, 2, 9, 5, 0}).handle("Joe").city("Haarlem")}));
  const HostCallers fromMystic = mystic.readers().todaysCallers(mystic.place());
  ASSERT_EQ(fromMystic.calls.size(), 1u);
  EXPECT_EQ(fromMystic.calls[0].handle, "Joe");
  // The caller entry was written with a handle only, so the handle also serves as the name.
  EXPECT_EQ(fromMystic.calls[0].name, "Joe");
  EXPECT_EQ(fromMystic.calls[0].city, "Haarlem");
  EXPECT_EQ(fromMystic.calls[0].logOnTime, "09:05");
  // What the entry does not tell is marked as not known, so that a list need not show it as zero
  // or blank data.
  EXPECT_FALSE(fromMystic.calls[0].logOffKnown);
  EXPECT_FALSE(fromMystic.calls[0].timesCalledKnown);
  EXPECT_FALSE(fromMystic.calls[0].speedKnown);
  EXPECT_FALSE(fromMystic.calls[0].lineKnown);
  EXPECT_FALSE(fromMystic.fault);

  HostBoard enigma(BoardKind::kEnigma);
  WriteEnigmaUsers(enigma);
  // No login history yet: nobody called today.
  EXPECT_TRUE(enigma.readers().todaysCallers(enigma.place()).calls.empty());
  // A login history that is not there yet is an ordinary state and no fault, unlike the missing
  // message base in the next test.
  EXPECT_FALSE(enigma.readers().todaysCallers(enigma.place()).fault);
  // The login holds only the id 4; name, handle and count come from the user base. As it is
  // today's only call, it carries the full count of 88.
  ASSERT_TRUE(fixtures::WriteEnigmaSystem(enigma.dir.file("db/system.sqlite3"),
                                          {fixtures::EnigmaLogin({2027, 1, 2, 9, 5, 0}, 4)}));
  const HostCallers fromEnigma = enigma.readers().todaysCallers(enigma.place());
  ASSERT_EQ(fromEnigma.calls.size(), 1u);
  EXPECT_EQ(fromEnigma.calls[0].name, "Joe Caller");
  EXPECT_EQ(fromEnigma.calls[0].handle, "joe");
  EXPECT_EQ(fromEnigma.calls[0].logOnTime, "09:05");
  EXPECT_TRUE(fromEnigma.calls[0].timesCalledKnown);
  EXPECT_EQ(fromEnigma.calls[0].timesCalled, 88);
  EXPECT_FALSE(fromEnigma.calls[0].speedKnown);
  EXPECT_FALSE(fromEnigma.calls[0].lineKnown);
}

TEST(HostBoards, FiguresTheHostsKeepAndThoseTheyDoNot) {
  HostBoard mystic(BoardKind::kMystic);
  const HostFigures fromMystic = mystic.readers().figures(mystic.place());
  EXPECT_FALSE(fromMystic.totalCalls);
  EXPECT_FALSE(fromMystic.totalMessages);
  // No file was written for this board either, yet nothing is reported: the Mystic totals are
  // simply absent.
  EXPECT_TRUE(fromMystic.faults.empty());

  HostBoard enigma(BoardKind::kEnigma);
  const HostFigures missing = enigma.readers().figures(enigma.place());
  EXPECT_FALSE(missing.totalMessages);
  // For ENiGMA the missing message base leaves the total empty and adds one fault that names the
  // path.
  ASSERT_EQ(missing.faults.size(), 1u);
  EXPECT_EQ(missing.faults[0].path, enigma.dir.file("db/message.sqlite3"));
  ASSERT_TRUE(
      fixtures::WriteEnigmaMessages(enigma.dir.file("db/message.sqlite3"), 12, {"joe", "sysop"}));
  const HostFigures fromEnigma = enigma.readers().figures(enigma.place());
  EXPECT_FALSE(fromEnigma.totalCalls);
  EXPECT_EQ(fromEnigma.totalMessages, 12);
  EXPECT_TRUE(fromEnigma.faults.empty());
}

// Turns each check into one line of what, path, state, details and, where there is one, the text
// the door stops with. The temporary directory is cut off the path, so the expected lines can be
// written out in full.
std::vector<std::string> CheckLines(const HostBoard& board) {
  std::vector<std::string> lines;
  for (const HostFileCheck& line : board.readers().check(board.place())) {
    lines.push_back(line.what + " | " + line.path.substr(board.dir.path().size()) + " | " +
                    std::to_string(static_cast<int>(line.state)) + " | " + line.details +
                    (line.stop ? " | " + *line.stop : ""));
  }
  return lines;
}

TEST(HostBoards, CheckLines) {
  HostBoard mystic(BoardKind::kMystic);
  // In these lines state 1 goes with a missing file, 0 with one that was read and 2 with one that
  // could not be. Only the missing user base adds a text with which the door ends.
  EXPECT_EQ(CheckLines(mystic),
            (std::vector<std::string>{
                "users.dat | /data/users.dat | 1 |  | the door says \"Aaaargh, i could not find "
                "the UsersBase!\" and ends",
                "callers.dat | /data/callers.dat | 1 | no callers today yet"}));
  WriteMysticUsers(mystic);
  {
    std::string users = mystic.dir.read("data/users.dat");
    // Adds 100 bytes of a fourth record, where a full one takes 1536. The incomplete rest is
    // reported but adds nothing to the two users counted.
    mystic.dir.write("data/users.dat", users + std::string(100, '\0'));
  }
  // An empty file is present and gives 0 calls with state 0, while a missing one gave state 1
  // above.
  mystic.dir.write("data/callers.dat", "");
  EXPECT_EQ(CheckLines(mystic), (std::vector<std::string>{
                                    "users.dat | /data/users.dat | 0 | 2 users counted, 1 deleted "
                                    "left out; its last record holds 100 of 1536 bytes and is "
                                    "not read",
                                    "callers.dat | /data/callers.dat | 0 | 0 calls of today "
                                    "among the last callers it keeps"}));

  HostBoard enigma(BoardKind::kEnigma);
  WriteEnigmaUsers(enigma);
  // A damaged message base costs only its total; the user base is still counted, with two in and
  // two left out.
  enigma.dir.write("db/message.sqlite3", "not a database");
  EXPECT_EQ(
      CheckLines(enigma),
      (std::vector<std::string>{
          "user.sqlite3 | /db/user.sqlite3 | 0 | 2 users counted, 2 disabled or inactive "
          "left out",
          "system.sqlite3 | /db/system.sqlite3 | 1 | no callers today yet",
          "message.sqlite3 | /db/message.sqlite3 | 2 | " + enigma.dir.file("db/message.sqlite3") +
              ": file is not a database; the message total is shown as not known"}));
}

}  // namespace
}  // namespace vorn::testing
