// Tests of platform/atomic_file.h.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace vorn {
namespace {

// The files of the directory, hidden ones included.
int FileCount(const std::string& directory) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

struct Umask {
  explicit Umask(mode_t mask) : previous(::umask(mask)) {}
  ~Umask() { ::umask(previous); }
  mode_t previous;
};

// A web server must be able to read the page: the new file gets the mode any
// new file gets under the umask, not a temporary file's 0600, and it
// replaces the old file with nothing else left in the directory.
TEST(FileReplacementTest, ReplacesTheFileWithTheModeOfANewFile) {
  testing::TempDir dir;
  dir.write("page.html", "old page");
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
    const Umask umask(mask);
    FileReplacement replacement;
    std::string error;
    ASSERT_TRUE(replacement.prepare(dir.file("page.html"), "new page", error)) << error;
    EXPECT_EQ(dir.read("page.html"), "old page") << "nothing changes before the commit";
    ASSERT_TRUE(replacement.commit(error)) << error;
    EXPECT_EQ(dir.read("page.html"), "new page");
    EXPECT_EQ(ModeOf(dir.file("page.html")), 0666 & ~mask) << std::oct << mask;
    EXPECT_EQ(FileCount(dir.path()), 1);
    dir.write("page.html", "old page");
  }
}

// A replacement given up (the run failed after it was written) leaves the
// old file and no temporary one.
TEST(FileReplacementTest, AReplacementNotCommittedLeavesTheFileAsItWas) {
  testing::TempDir dir;
  dir.write("figures.json", "{}");
  {
    FileReplacement replacement;
    std::string error;
    ASSERT_TRUE(replacement.prepare(dir.file("figures.json"), "{\"new\": 1}", error)) << error;
    EXPECT_EQ(FileCount(dir.path()), 2);
  }
  EXPECT_EQ(dir.read("figures.json"), "{}");
  EXPECT_EQ(FileCount(dir.path()), 1);
}

TEST(FileReplacementTest, ADirectoryThatCannotTakeTheFileIsReportedAndChangesNothing) {
  testing::TempDir dir;
  FileReplacement replacement;
  std::string error;
  EXPECT_FALSE(replacement.prepare(dir.file("missing/page.html"), "page", error));
  EXPECT_NE(error.find(dir.file("missing")), std::string::npos) << error;
  EXPECT_EQ(FileCount(dir.path()), 0);
}

// A chain of links, relative and absolute, is followed to the file at its
// end: the replacement is made there, and every link stays a link.
TEST(ResolveOutputTest, ALinkIsWrittenThroughToItsLastTargetAndStays) {
  testing::TempDir dir;
  dir.write("www/real/index.html", "old page");
  std::filesystem::create_directory(dir.file("links"));
  std::filesystem::create_symlink("../www/real/index.html", dir.file("links/relative"));
  std::filesystem::create_symlink(dir.file("links/relative"), dir.file("index.html"));
  std::string error;
  const auto target = ResolveOutput(dir.file("index.html"), error);
  ASSERT_TRUE(target) << error;
  EXPECT_FALSE(target->standardOutput);
  EXPECT_EQ(std::filesystem::canonical(target->path), dir.file("www/real/index.html"));

  FileReplacement replacement;
  ASSERT_TRUE(replacement.prepare(target->path, "new page", error)) << error;
  ASSERT_TRUE(replacement.commit(error)) << error;
  EXPECT_EQ(dir.read("index.html"), "new page");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("index.html")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("links/relative")));
  EXPECT_EQ(FileCount(dir.file("www/real")), 1);
  EXPECT_EQ(FileCount(dir.path()), 3);
}

TEST(ResolveOutputTest, PlainNamesAndDanglingLinksNameTheFileToMake) {
  testing::TempDir dir;
  dir.write("old.json", "{}");
  std::filesystem::create_symlink("made-later.json", dir.file("link.json"));
  struct Case {
    std::string name;
    std::string path;
    bool standardOutput;
  };
  const std::vector<Case> cases{
      {"-", "", true},
      {dir.file("old.json"), dir.file("old.json"), false},
      {dir.file("new.json"), dir.file("new.json"), false},
      {dir.file("link.json"), dir.file("made-later.json"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto target = ResolveOutput(c.name, error);
    ASSERT_TRUE(target) << error;
    EXPECT_EQ(target->standardOutput, c.standardOutput);
    EXPECT_EQ(target->path, c.path);
  }
}

// Several runs may make or replace the same output at once (the history's
// database the first time, a page written by two runs): a file replaced
// between the looks at the name is looked at again, never refused.
TEST(ResolveOutputTest, AFileReplacedWhileItIsLookedAtIsStillReplaceable) {
  testing::TempDir dir;
  const std::string name = dir.file("history.db");
  std::atomic<bool> done{false};
  std::thread replacer([&] {
    for (int round = 0; !done; ++round) {
      const std::string next = dir.file("next");
      dir.write("next", std::to_string(round));
      if (round % 2 == 0) {
        std::rename(next.c_str(), name.c_str());
      } else {
        std::remove(name.c_str());
        std::rename(next.c_str(), name.c_str());
      }
    }
  });
  int refused = 0;
  std::string lastError;
  for (int look = 0; look < 5000; ++look) {
    std::string error;
    if (!ResolveOutput(name, error)) {
      ++refused;
      lastError = error;
    }
  }
  done = true;
  replacer.join();
  EXPECT_EQ(refused, 0) << lastError;
}

// Nothing but a regular file is replaced: whatever else is there, directly
// or at the end of a link, is refused by name and left as it is.
TEST(ResolveOutputTest, WhatIsNoRegularFileIsRefusedByName) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.file("folder"));
  std::filesystem::create_symlink("fifo", dir.file("to-fifo"));
  std::filesystem::create_symlink("/dev/null", dir.file("to-null"));
  std::filesystem::create_symlink("loop-b", dir.file("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.file("loop-b"));
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  const std::vector<std::pair<std::string, std::string>> cases{
      {dir.file("fifo"), ": is a FIFO"},
      {dir.file("folder"), ": is a directory"},
      {dir.file("socket"), ": is a socket"},
      {"/dev/null", ": is a character device"},
      {dir.file("to-fifo"), ": leads to a FIFO"},
      {dir.file("to-null"), ": leads to a character device"},
      {dir.file("loop-a"), ": "},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(ResolveOutput(name, error));
    EXPECT_EQ(error.rfind(name + reason, 0), 0u) << error;
  }
  ::close(socket);
  EXPECT_EQ(FileCount(dir.path()), 7);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace vorn
