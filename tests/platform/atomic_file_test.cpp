#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace vorn
