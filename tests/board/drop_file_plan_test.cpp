// Tests of board/drop_file_plan.h.
#include "board/drop_file_plan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/environment.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

// Checks how the door decides which drop file to read, and when that file gives it a telnet
// socket. ChooseDropFile weighs the command line option, CONFIG.RA and the DORINFO variable, then
// the host files in the current directory. DropFileOptionFault and DropFileKindOfName judge a name
// by its last path part, and TelnetSocketOf works on the lines already parsed.
TEST(DropFilePlanTest, TheOptionThenRemoteAccessRulesThenTheHostsFilesHere) {
  struct Case {
    const char* name;
    std::vector<const char*> filesHere;
    bool dorInfoSet;
    std::optional<std::string> option;
    DropFileKind kind;
    std::string fileName;  // as planned, relative to the directory
  };
  // Order of choice: the option beats everything, DORINFO beats CONFIG.RA, and either of them
  // beats a DOOR32.SYS lying here. Only then do the host files count, DOOR32.SYS before DOOR.SYS.
  const std::vector<Case> cases{
      {"nothing at all", {}, false, std::nullopt, DropFileKind::kNone, ""},
      {"CONFIG.RA", {"CONFIG.RA", "door32.sys"}, false, std::nullopt, DropFileKind::kExitInfo, ""},
      {"CONFIG.RA and DORINFO", {"CONFIG.RA"}, true, std::nullopt, DropFileKind::kDorInfo, ""},
      {"DORINFO over a DOOR32.SYS", {"DOOR32.SYS"}, true, std::nullopt, DropFileKind::kDorInfo, ""},
      {"door32.sys in lower case",
       {"door32.sys"},
       false,
       std::nullopt,
       DropFileKind::kDoor32,
       "DOOR32.SYS"},
      {"DOOR32.SYS before DOOR.SYS",
       {"DOOR.SYS", "DOOR32.SYS"},
       false,
       std::nullopt,
       DropFileKind::kDoor32,
       "DOOR32.SYS"},
      {"DOOR.SYS alone", {"Door.Sys"}, false, std::nullopt, DropFileKind::kDoorSys, "DOOR.SYS"},
      {"the option over CONFIG.RA",
       {"CONFIG.RA"},
       true,
       "/bbs/node3/Door32.Sys",
       DropFileKind::kDoor32,
       "/bbs/node3/Door32.Sys"},
      {"the option naming a DORINFO file",
       {},
       false,
       "C:\\BBS\\DORINFO3.DEF",
       DropFileKind::kDorInfo,
       "C:\\BBS\\DORINFO3.DEF"},
      {"the option naming EXITINFO.BBS",
       {},
       false,
       "node1/exitinfo.bbs",
       DropFileKind::kExitInfo,
       "node1/exitinfo.bbs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    for (const char* file : c.filesHere) dir.write(file, "x");
    Environment environment;
    // Only the variable is set and no DORINFO1.DEF is written, so the plan must not depend on that
    // file being there.
    if (c.dorInfoSet) environment.set("DORINFO", dir.file("DORINFO1.DEF"));
    DosFiles files;
    files.setCurrentDirectory(dir.path());
    const DropFilePlan plan = ChooseDropFile(files, environment, c.option);
    EXPECT_EQ(plan.kind, c.kind);
    // A host file found here is planned under its upper case name even if the disk has
    // "door32.sys", while an option's text is kept exactly as given.
    EXPECT_EQ(plan.name, c.fileName);
    EXPECT_FALSE(c.kind != DropFileKind::kNone && plan.reason.empty());
  }
}

// Each row of the hosts' table reaches the plan: its name in the option's
// text and refusal, taken in any letter case, and found here.
TEST(DropFilePlanTest, EachHostsDropFileIsNamedTakenAndFound) {
  // The fallback to an empty text lets a missing refusal fail in the loop below, at the first name
  // not found in it.
  const std::string refusal = DropFileOptionFault("notes.txt").value_or("");
  for (const HostDropRow& row : kHostDropFiles) {
    const std::string name(row.fileName);
    SCOPED_TRACE(name);
    EXPECT_NE(kDropFileOptionSpec.help.find(name), std::string_view::npos);
    EXPECT_NE(refusal.find(name), std::string::npos);
    std::string lower = name;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(DropFileKindOfName("node1/" + lower), row.kind);
    testing::TempDir dir;
    dir.write(lower, "x");
    DosFiles files;
    files.setCurrentDirectory(dir.path());
    const DropFilePlan plan = ChooseDropFile(files, Environment{}, std::nullopt);
    EXPECT_EQ(plan.kind, row.kind);
    // Compares addresses: the lookup must lead back to this very row, so two rows sharing a kind
    // would fail here.
    EXPECT_EQ(HostDropOf(plan.kind), &row);
  }
}

TEST(DropFilePlanTest, OnlyADropFilesNameIsTakenAndOnlyATelnetHandleAboveTwoIsASocket) {
  for (const char* name :
       {"EXITINFO.BBS", "dorinfo1.def", "DORINFO.DEF", "a/b/Door32.Sys", "C:\\X\\DOOR.SYS"}) {
    EXPECT_EQ(DropFileOptionFault(name), std::nullopt) << name;
  }
  // DORINFO takes at most one digit, so DORINFO12.DEF is refused, and a trailing slash leaves no
  // file name to judge.
  for (const char* name : {"", "DOOR32.TXT", "notes.txt", "DORINFO12.DEF", "DOOR.SYS/"}) {
    EXPECT_NE(DropFileOptionFault(name), std::nullopt) << name;
  }
  struct Case {
    std::vector<std::string> lines;
    std::optional<int> socket;
  };
  // The first line must be 2 and the second a handle of at least 3, since 0 to 2 are the standard
  // streams. The last number does not fit an int and gives no socket rather than a wrapped one.
  const std::vector<Case> cases{
      {{"2", "5"}, 5},
      {{"2", "3"}, 3},
      {{"2", "2"}, std::nullopt},
      {{"2", "-1"}, std::nullopt},
      {{"0", "5"}, std::nullopt},
      {{"1", "5"}, std::nullopt},
      {{"2", "99999999999"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TelnetSocketOf(ParseDoor32(c.lines)), c.socket) << c.lines[0] << "/" << c.lines[1];
  }
  // The same two lines read as a DOOR.SYS give no socket, so the kind of file counts and not just
  // its text.
  EXPECT_EQ(TelnetSocketOf(ParseDoorSys({"2", "5"})), std::nullopt);
}

}  // namespace
}  // namespace vorn
