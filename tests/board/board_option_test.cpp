// Tests of board/board_option.h.
#include "board/board_option.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn::testing {
namespace {

// Checks how the --board option becomes a board kind and a directory. ParseBoardValue reads the
// value alone and, when it refuses it, puts the reason in the caller's string. TakeBoardOption
// looks for the option in the argument list, removes it and overwrites the caller's choice; it
// returns the refusal itself, so an empty result means success.
TEST(BoardOptionTest, ValuesThatNameABoard) {
  struct Case {
    std::string value;
    BoardKind kind;
    std::string directory;
  };
  const std::vector<Case> cases = {
      {"ra", BoardKind::kRemoteAccess, ""},
      {"ra:", BoardKind::kRemoteAccess, ""},
      {"RA", BoardKind::kRemoteAccess, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    const std::optional<BoardChoice> choice = ParseBoardValue(c.value, error);
    ASSERT_TRUE(choice) << error;
    EXPECT_EQ(choice->kind, c.kind);
    EXPECT_EQ(choice->directory, c.directory);
  }
}

TEST(BoardOptionTest, ValuesRefusedWithTheirReason) {
  struct Case {
    std::string value;
    std::string reason;
  };
  // A colon with nothing after it counts as no directory, as "mystic:" shows. For an unknown kind
  // only the part before the colon is quoted.
  const std::vector<Case> cases = {
      {"", "unknown board kind \"\""},
      {"wildcat:/bbs", "unknown board kind \"wildcat\""},
      {"ra:/bbs", "ra takes no directory"},
      {"synchronet", "synchronet needs the host's install directory"},
      {"mystic:", "mystic needs the host's install directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    EXPECT_FALSE(ParseBoardValue(c.value, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(BoardOptionTest, TakenOutOfTheCommandLineSoTheFirstParameterStaysTheSwitch) {
  std::vector<std::string> arguments = {"/door/vorn", "--board=ra", "-H"};
  BoardChoice choice;
  // Starts as another kind, so the last check can hold only if the option overwrote it.
  choice.kind = BoardKind::kMystic;
  EXPECT_EQ(TakeBoardOption(arguments, choice), std::nullopt);
  EXPECT_EQ(arguments, (std::vector<std::string>{"/door/vorn", "-H"}));
  EXPECT_EQ(choice.kind, BoardKind::kRemoteAccess);
}

TEST(BoardOptionTest, TheProgramPathIsNeverAnOption) {
  std::vector<std::string> arguments = {"--board=ra"};
  BoardChoice choice;
  // The first argument is skipped whatever it looks like. An empty result here means nothing was
  // refused, not that a board was chosen.
  EXPECT_EQ(TakeBoardOption(arguments, choice), std::nullopt);
  EXPECT_EQ(arguments.size(), 1u);
}

TEST(BoardOptionTest, GivenTwiceOrWrongIsRefused) {
  // Both values are the same, so the repetition itself is refused, not just a contradiction.
  std::vector<std::string> twice = {"vorn", "--board=ra", "--board=ra"};
  BoardChoice choice;
  const std::optional<std::string> refused = TakeBoardOption(twice, choice);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("more than once"), std::string::npos);

  std::vector<std::string> wrong = {"vorn", "--board=pcboard:/bbs"};
  EXPECT_TRUE(TakeBoardOption(wrong, choice));
}

}  // namespace
}  // namespace vorn::testing
