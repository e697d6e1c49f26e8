// The built door on a sample BBS whose user base is a quarter of a million
// users, written during the test: a caller walks every screen, and no screen
// shows a negative figure or reaches the last column. Counters used to wrap
// at 16 bits, so such a board opened with a negative number of male users;
// and the sex split ran on past the last column onto the next row.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "sample/sample_bbs.h"
#include "sample/stats_files.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kPrompt;
using testing::PressMenuKey;
using namespace std::chrono_literals;

constexpr std::size_t kUsers = 250000;
constexpr std::size_t kWriter = 1234;  // the one user with 40000 messages
constexpr std::size_t kCaller = 4321;  // the one user with 70000 calls

const std::string kClear = "\x1b[2J";
constexpr std::size_t kPiece = 4096;

// Mixed sexes (0, 1 and 2 in turn), a few calls, messages and kilobytes each.
fixtures::UserBuilder BoardUser(std::size_t index) {
  fixtures::UserBuilder user;
  user.name("Member " + std::to_string(index))
      .sex(static_cast<std::uint8_t>(index % 3))
      .lastCallDate("01-15-26")
      .birthDate("06-01-70")
      .timesCalled(index == kCaller ? 70000 : static_cast<std::int32_t>(index % 50))
      .messagesPosted(static_cast<std::uint16_t>(index == kWriter ? 40000 : index % 20))
      .downloadKb(static_cast<std::int32_t>(index % 900))
      .downloadFiles(static_cast<std::int32_t>(index % 9))
      .uploadKb(static_cast<std::int32_t>(index % 300))
      .uploadFiles(static_cast<std::int32_t>(index % 3));
  return user;
}

// The number written straight before the label, as in "62500 Female"; -1
// when there is none.
long NumberBefore(const std::string& text, const std::string& label) {
  std::size_t end = text.find(label);
  if (end == std::string::npos) return -1;
  std::size_t start = end;
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  return start == end ? -1 : std::stol(text.substr(start, end - start));
}

// Whether some row of what the caller's terminal shows reaches its last
// column, where a DOS screen's cursor moves on to the next row.
bool ReachesLastColumn(const testing::VtermScreen& terminal) {
  for (int row = 1; row <= 25; ++row) {
    if (terminal.cell(80, row).character != ' ') return true;
  }
  return false;
}

// The 25 text rows of what the caller's terminal shows.
std::string TextRows(const testing::VtermScreen& terminal) {
  const std::string picture = terminal.picture();
  return picture.substr(0, picture.find("\n--\n"));
}

TEST(LargeBoardEndToEndTest, EveryScreenOfAQuarterMillionUsersShowsNoNegativeFigure) {
  // The count is written once, after the pass.
  const testing::SampleBoard board({.speed = 2400});
  ASSERT_TRUE(fixtures::WriteUsersFile(board.dir.file("RA/MSGBASE/USERS.BBS"), kUsers, BoardUser));
  testing::DoorProcess door(board.run());

  testing::VtermScreen terminal;
  std::size_t shown = 0;  // what the terminal has been fed
  std::size_t from = 0;   // where the next wait begins
  // The caller's screen once the next prompt has arrived.
  const auto screenAtPrompt = [&] {
    if (!door.waitFor(kPrompt, 30s, from)) return std::string();
    door.drain(50ms);
    from = door.received().find(kPrompt, from) + kPrompt.size();
    // In pieces: libvterm fails on one write of megabytes.
    for (; shown < door.received().size();
         shown += std::min<std::size_t>(kPiece, door.received().size() - shown)) {
      terminal.feed(std::string_view(door.received()).substr(shown, kPiece));
    }
    return TextRows(terminal);
  };

  const std::string opening = screenAtPrompt();
  ASSERT_FALSE(opening.empty()) << "no opening screen";
  EXPECT_FALSE(testing::HasNegativeFigure(opening)) << opening;
  // The split is too wide for one row: it goes on in the next.
  EXPECT_FALSE(ReachesLastColumn(terminal)) << opening;
  // The split adds up to the total.
  const long male = NumberBefore(opening, " Male (");
  const long female = NumberBefore(opening, " Female (");
  const long unknown = NumberBefore(opening, " Unknown (");
  EXPECT_NE(opening.find("Total Users: " + std::to_string(kUsers) + " ("), std::string::npos)
      << opening;
  EXPECT_EQ(male + female + unknown, static_cast<long>(kUsers)) << opening;

  door.send("\r");
  for (const char key : std::string("123456789abcd")) {
    ASSERT_TRUE(door.waitFor(kMenuEnd, 5s, from)) << "no menu before key " << key;
    from = door.received().find(kMenuEnd, from) + kMenuEnd.size();
    ASSERT_TRUE(PressMenuKey(door, key, from, kClear)) << "key " << key;
    for (int prompt = 0; prompt < (key == '2' ? 2 : 1); ++prompt) {
      const std::string screen = screenAtPrompt();
      ASSERT_FALSE(screen.empty()) << "screen of key " << key;
      EXPECT_FALSE(testing::HasNegativeFigure(screen)) << "key " << key << "\n" << screen;
      EXPECT_FALSE(ReachesLastColumn(terminal)) << "key " << key << "\n" << screen;
      // The one writer and the one caller rank first, in full.
      if (key == 'b') {
        EXPECT_NE(screen.find(" 1  Member 1234                  40000"), std::string::npos)
            << screen;
      }
      if (key == 'c') {
        EXPECT_NE(screen.find(" 1  Member 4321                  70000"), std::string::npos)
            << screen;
      }
      door.send("\r");
    }
  }
  door.hangUp();
  EXPECT_TRUE(door.wait(5s).has_value());
}

}  // namespace
}  // namespace vorn
