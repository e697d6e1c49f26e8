// Tests of platform/screen_dump.h.
#include "platform/screen_dump.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/text_screen.h"
#include "support/screen_picture.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using testing::TempDir;

// Row 1: "A<&>" in three attributes, a CP437 shade, a smiley and a NUL cell;
// the bottom-right cell blinks.
TextScreen SampleScreen() {
  TextScreen screen;
  screen.setAttribute(0x1E);
  for (const char ch : std::string("A<&")) screen.put(static_cast<std::uint8_t>(ch));
  screen.setAttribute(0x4F);
  screen.put('>');
  screen.put('"');
  screen.setCell(6, 1, Cell{0xB0, 0x07});
  screen.setCell(7, 1, Cell{0x01, 0x07});
  screen.setCell(8, 1, Cell{0x00, 0x07});
  screen.setCell(80, 25, Cell{'Z', 0x8C});
  return screen;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ScreenDumpTest, TextDumpHasTextLinesABlankLineAndHexAttributes) {
  const TextScreen screen = SampleScreen();
  const std::string dump = ScreenDumpText(screen);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < dump.size();) {
    const auto end = dump.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "every line ends";
    lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "A<&>\"\u2591\u263A " + std::string(72, ' '));
  EXPECT_EQ(lines[24], std::string(79, ' ') + "Z");
  EXPECT_EQ(lines[25], "");
  for (std::size_t i = 26; i < 51; ++i) EXPECT_EQ(lines[i].size(), 160u) << i;
  EXPECT_EQ(lines[26].substr(0, 16), "1E1E1E4F4F070707");
  EXPECT_EQ(lines[50].substr(156), "078C") << "upper-case hex";
  // The test helper reads the same form back into a picture of the screen.
  EXPECT_EQ(testing::PictureFromScreenDump(dump), testing::ScreenPicture(screen));
}

TEST(ScreenDumpTest, HtmlDumpShowsRunsInVgaColoursEscaped) {
  const std::string html = ScreenDumpHtml(SampleScreen());
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(Count(html, "<pre"), 1u);
  EXPECT_NE(html.find("monospace"), std::string::npos);
  // Yellow on blue, bright white on red, grey on black.
  EXPECT_NE(html.find("<span style=\"color:#FFFF55;background-color:#0000AA\">A&lt;&amp;</span>"),
            std::string::npos);
  EXPECT_NE(html.find("<span style=\"color:#FFFFFF;background-color:#AA0000\">&gt;&quot;</span>"),
            std::string::npos);
  EXPECT_NE(html.find("<span style=\"color:#AAAAAA;background-color:#000000\">\u2591\u263A "),
            std::string::npos);
  // The blinking light red cell, and the animation it uses.
  EXPECT_NE(
      html.find("<span class=\"blink\" style=\"color:#FF5555;background-color:#000000\">Z</span>"),
      std::string::npos);
  EXPECT_NE(html.find("@keyframes blink"), std::string::npos);
  // One span per run: three on row 1 (plus the rest of the row), one on every blank row.
  EXPECT_EQ(Count(html, "<span"), 3u + 23u + 2u);
  EXPECT_EQ(Count(html, "<span"), Count(html, "</span>"));
}

TEST(ScreenDumpTest, WritesTheFormTheNameAsksFor) {
  const TempDir dir;
  const TextScreen screen = SampleScreen();
  struct Case {
    const char* name;
    bool html;
  };
  for (const Case& c :
       {Case{"screen.txt", false}, Case{"screen.html", true}, Case{"SCREEN.HTML", true},
        Case{"screen.Html", true}, Case{"html", false}, Case{"screen.htm", false}}) {
    ASSERT_TRUE(WriteScreenDump(screen, dir.file(c.name))) << c.name;
    EXPECT_EQ(dir.read(c.name), c.html ? ScreenDumpHtml(screen) : ScreenDumpText(screen)) << c.name;
  }
  EXPECT_FALSE(WriteScreenDump(screen, dir.file("no/such/dir/screen.txt")));
  // Rewriting a longer dump leaves nothing of it behind.
  dir.write("long.txt", std::string(10000, 'x'));
  ASSERT_TRUE(WriteScreenDump(screen, dir.file("long.txt")));
  EXPECT_EQ(dir.read("long.txt"), ScreenDumpText(screen));
}

// The dump goes to the file it is named, through a link to it as well (the
// link stays); a device there is no file for it and is left as it is.
TEST(ScreenDumpTest, IsWrittenThroughALinkAndNeverIntoADevice) {
  const TempDir dir;
  const TextScreen screen = SampleScreen();
  dir.write("kept/screen.txt", "earlier dump");
  ASSERT_EQ(::symlink("kept/screen.txt", dir.file("screen.txt").c_str()), 0);
  ASSERT_TRUE(WriteScreenDump(screen, dir.file("screen.txt")));
  struct stat info {};
  ASSERT_EQ(::lstat(dir.file("screen.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir.read("kept/screen.txt"), ScreenDumpText(screen));

  EXPECT_FALSE(WriteScreenDump(screen, "/dev/null"));
  ASSERT_EQ(::lstat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// The dump is written after everything else: a FIFO nobody reads in its place
// is refused at once instead of holding the door at its end (the child's alarm
// fails a dump that waits).
TEST(ScreenDumpDeathTest, AFifoInTheDumpsPlaceIsRefusedWithoutWaiting) {
  const TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("screen.txt").c_str(), 0644), 0);
  const auto child = [&dir] {
    ::alarm(5);
    ::_exit(WriteScreenDump(SampleScreen(), dir.file("screen.txt")) ? 1 : 0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorn
