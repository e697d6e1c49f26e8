// vorn-report run as a sysop's cron job runs it, on the sample BBS the door
// runs on: its figures against the door's own screens, what it does with a
// missing, broken or locked file, and its arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "door/records/bbs_formats.h"
#include "door/records/byte_image.h"
#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/held_file.h"
#include "support/json_value.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kPrompt;
using testing::PressMenuKey;
using namespace std::chrono_literals;
using testing::JsonValue;

// The ANSI erase-display sequence, handed to PressMenuKey together with the scan position each
// time the walk presses a key.
const std::string kAnsiClear = "\x1b[2J";

// A sample board at 38400 bps with vorn-report beside the door. Each test builds its own, so a
// file that one test breaks or rewrites does not reach the next.
struct Board : testing::SampleBoard {
  Board() : SampleBoard({.speed = 38400}) {}

  // Runs vorn-report with the arguments; its exit code and standard error.
  std::pair<std::optional<int>, std::string> report(std::vector<std::string> arguments) const {
    // Starts from the options SampleBoard gives for a run on this board; only the arguments and
    // the destination of standard error are set here.
    testing::DoorProcess::Options run =
        SampleBoard::run(testing::BinaryDirectory() + "/vorn-report");
    run.arguments = std::move(arguments);
    // Standard error goes to a file in the board's directory, to be read once the process is done.
    // It is made after the snapshot in ReadsTheRangeFilesAndWritesNothingButItsOutputs, so it is
    // not among the files compared there.
    run.errorOutput = dir.file("report-errors.txt");
    testing::DoorProcess process(run);
    // A run that has not ended within 10 seconds yields no code, which is unequal to any expected
    // exit code, so the test fails instead of hanging.
    const std::optional<int> code = process.wait(10s);
    // No error file counts as no error text.
    return {code, dir.exists("report-errors.txt") ? dir.read("report-errors.txt") : ""};
  }

  // Parses the figures of the last run. The test must have created out/ and passed
  // out/figures.json to --json before this is called. A parse error is recorded as a failure and
  // an empty value is returned, so the test goes on and its later comparisons run against that
  // value.
  JsonValue json() const {
    std::string error;
    const auto value = testing::ParseJson(dir.read("out/figures.json"), &error);
    EXPECT_TRUE(value) << error;
    return value.value_or(JsonValue{});
  }
};

// ---- The door's screens ----------------------------------------------------

// The 25 text rows of a picture, trailing blanks removed.
std::vector<std::string> TextRows(const std::string& picture) {
  std::vector<std::string> rows;
  std::istringstream lines(picture);
  std::string line;
  // The row count is tested first, so reading stops at 25 rows even when the picture has more
  // lines. A shorter picture gives fewer rows, and the helpers below index the result directly.
  while (rows.size() < 25 && std::getline(lines, line)) {
    // For "ab  " the last non-blank is at 1, so everything from 2 on is erased. In an all-blank
    // row the search gives npos, and npos + 1 wraps to 0, which empties the row.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

// Splits on runs of blanks, so the comparisons depend on the order of the columns and not on their
// padding.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream words(text);
  std::string word;
  while (words >> word) tokens.push_back(word);
  return tokens;
}

// Puts tokens from up to but not including to back together with single blanks; an empty range
// gives an empty string. It restores names and labels of several words that Tokens took apart.
std::string Joined(const std::vector<std::string>& tokens, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t index = from; index < to; ++index)
    text += (text.empty() ? "" : " ") + tokens[index];
  return text;
}

// Every screen of the door as its ANSI caller saw it, by the menu key
// ('0' for the opening screen; '2' is the inbound mail screen, 'O' the
// outbound one).
std::map<char, std::vector<std::string>> WalkTheDoor(const Board& board) {
  // Plays one whole session. Each step waits for its text before the picture is taken or the next
  // key is sent, because a picture is drawn from whatever has arrived by then.
  testing::DoorProcess door(board.run());
  std::map<char, std::vector<std::string>> screens;
  // Draws the screen from everything received since the session began, so it must be called right
  // after the prompt of the wanted screen has arrived and before the next key.
  const auto capture = [&](char key) {
    screens[key] = TextRows(testing::CallerScreenPicture(door.received()));
  };
  // Waits for the text at or after from, then moves from just past it. Without that move, the
  // prompt of an earlier screen would satisfy the wait for the next one.
  const auto await = [&](const std::string& text, std::size_t& from) {
    if (!door.waitFor(text, 5s, from)) return false;
    from = door.received().find(text, from) + text.size();
    return true;
  };
  std::size_t from = 0;
  EXPECT_TRUE(await(kPrompt, from)) << "no opening screen";
  capture('0');
  // Enter answers the prompt of the opening screen, after which the first menu is awaited.
  door.send("\r");
  // Thirteen keys; with the opening screen and the second mail screen they make the fifteen
  // pictures the caller of this function expects.
  for (const char key : std::string("123456789abcd")) {
    if (!await(kMenuEnd, from)) {
      ADD_FAILURE() << "no menu before key " << key;
      // With no menu there is nothing to press a key in. The map stays incomplete, and the size
      // check in the test stops it before a missing screen is looked up.
      break;
    }
    EXPECT_TRUE(PressMenuKey(door, key, from, kAnsiClear)) << "key " << key;
    // Key 2 shows two screens, each closed by its own prompt: the first is stored under '2', the
    // second under 'O'. The other keys go round once.
    for (int prompt = 0; prompt < (key == '2' ? 2 : 1); ++prompt) {
      EXPECT_TRUE(await(kPrompt, from)) << "screen of key " << key;
      capture(prompt == 0 ? key : 'O');
      door.send("\r");
    }
  }
  // Ends the session before the test starts vorn-report on the same board's files.
  door.hangUp();
  door.wait(5s);
  return screens;
}

// Every row ends with a line break, also the last one. As TextRows has cut the trailing blanks, a
// search text ending in a line break pins the end of the row: "Total Calls: 12" with its break
// does not match a row showing 123.
std::string RowsText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Serves both the opening screen and the one of key d. The figures are compared as the text they
// have in the JSON, so the number of decimals must agree as well as the value.
void ExpectGeneralScreen(const std::vector<std::string>& screen, const JsonValue& general) {
  const std::string text = RowsText(screen);
  EXPECT_NE(text.find("Total Calls: " + general["totalCalls"].text + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Total message's in messagebase: " + general["totalMessages"].text + "\n"),
            std::string::npos)
      << text;
  const JsonValue& split = general["sexSplit"];
  // The total and the three groups stand on a single row; the second closing parenthesis at its
  // end closes the one opened after the total.
  const std::string users =
      "Total Users: " + general["totalUsers"].text + " (" + split["male"]["users"].text +
      " Male (" + split["male"]["share"].text + "%), " + split["female"]["users"].text +
      " Female (" + split["female"]["share"].text + "%), " + split["unknown"]["users"].text +
      " Unknown (" + split["unknown"]["share"].text + "%))\n";
  EXPECT_NE(text.find(users), std::string::npos) << users << text;
  EXPECT_NE(text.find("Average Calls per user: " + general["averageCallsPerUser"].text + "\n"),
            std::string::npos)
      << text;
}

// The eleven rows of a histogram screen (rows 8 to 18) and its footer.
void ExpectHistogramScreen(const std::vector<std::string>& screen, const JsonValue& histogram,
                           const std::string& footer) {
  const JsonValue& rows = histogram["rows"];
  // A fatal check in a helper leaves only the helper, so the test carries on with the next screen.
  // Here it keeps the loop from indexing rows that are not there.
  ASSERT_EQ(rows.size(), 11u);
  for (std::size_t row = 0; row < 11; ++row) {
    const JsonValue& figures = rows[row];
    // Builds the row's tokens in column order. A range from 4 to 9 becomes "4", "-", "9", then the
    // users and the shares.
    std::vector<std::string> expected{figures["lower"].text};
    // A null upper bound marks the open-ended range, which the screen words as "or more" and which
    // therefore gives two tokens in place of the dash and the bound.
    if (figures["upper"].isNull()) {
      expected.insert(expected.end(), {"or", "more"});
    } else {
      expected.insert(expected.end(), {"-", figures["upper"].text});
    }
    expected.push_back(figures["users"].text);
    // The share among writers exists in some histograms only, and its column stands between the
    // users and the share of all users.
    if (figures.has("shareOfWriters")) expected.push_back(figures["shareOfWriters"].text);
    expected.push_back(figures["share"].text);
    // Index 7 is the eighth row of the screen, so the eleven ranges occupy indexes 7 to 17.
    EXPECT_EQ(Tokens(screen[row + 7]), expected) << "row " << row + 1 << ": " << screen[row + 7];
  }
  // The rows are joined with line breaks, so a footer that runs over two rows is matched as one
  // text, including the order of those rows.
  EXPECT_NE(RowsText(screen).find(footer), std::string::npos) << footer << "\n" << RowsText(screen);
}

// Labels can have any number of words, so a row is read from its right end: the last token is the
// share, the one before it the number of users, and the rest is the label.
void ExpectBandScreen(const std::vector<std::string>& screen, const JsonValue& bands) {
  ASSERT_EQ(bands.size(), 11u);
  for (std::size_t band = 0; band < 11; ++band) {
    const std::vector<std::string> tokens = Tokens(screen[band + 7]);
    // Three tokens are the least a label, the users and the share can give; fewer would leave no
    // label.
    ASSERT_GE(tokens.size(), 3u) << screen[band + 7];
    EXPECT_EQ(Joined(tokens, 0, tokens.size() - 2), bands[band]["label"].text);
    EXPECT_EQ(tokens[tokens.size() - 2], bands[band]["users"].text) << screen[band + 7];
    EXPECT_EQ(tokens.back(), bands[band]["share"].text) << screen[band + 7];
  }
}

// A row is the place, a name of any number of words, then the figure and, with files set, a file
// count. For "3 John Doe 120 14" with files set, the name is tokens 1 and 2, the figure is token 3
// and the file count token 4.
void ExpectTopTenScreen(const std::vector<std::string>& screen, const JsonValue& places,
                        const std::string& figure, bool files) {
  ASSERT_EQ(places.size(), 10u);
  for (std::size_t place = 0; place < 10; ++place) {
    const JsonValue& entry = places[place];
    const std::vector<std::string> tokens = Tokens(screen[place + 7]);
    const std::size_t figures = files ? 2 : 1;
    // Room for the place and the figures keeps the subtractions from the size below from reaching
    // token 0 or wrapping round.
    ASSERT_GE(tokens.size(), 1 + figures) << screen[place + 7];
    EXPECT_EQ(tokens[0], entry["place"].text);
    EXPECT_EQ(Joined(tokens, 1, tokens.size() - figures), entry["name"].text);
    EXPECT_EQ(tokens[tokens.size() - figures], entry[figure].text) << screen[place + 7];
    if (files) {
      EXPECT_EQ(tokens.back(), entry["files"].text) << screen[place + 7];
    }
  }
}

void ExpectLastCallersScreen(const std::vector<std::string>& screen, const JsonValue& callers) {
  const JsonValue& calls = callers["calls"];
  // An empty list would let the loop pass without comparing anything, so the sample board must
  // have callers today.
  ASSERT_GT(calls.size(), 0u);
  for (std::size_t index = 0; index < calls.size(); ++index) {
    const JsonValue& call = calls[index];
    const std::string& row = screen[5 + index];
    // The name starts the row; only as many characters as the JSON name has are compared.
    EXPECT_EQ(row.substr(0, call["name"].text.size()), call["name"].text) << row;
    // The search starts at column 22, behind the name column, so a city that also appears in the
    // caller's name is not found there by mistake.
    EXPECT_NE(row.find(call["city"].text, 22), std::string::npos) << row;
    // From column 42 on the cells hold no blanks and can be compared as tokens. Name and city may
    // hold blanks and are checked by position above.
    const std::vector<std::string> tokens = Tokens(row.substr(42));
    // For a new caller the screen shows "New" where others have their number of calls.
    const std::vector<std::string> expected{
        call["speed"].text, call["logOn"].text, call["logOff"].text,
        call["newCaller"].boolean ? "New" : call["timesCalled"].text, call["line"].text};
    EXPECT_EQ(tokens, expected) << row;
  }
  const std::string text = RowsText(screen);
  const std::string total = callers["total"].text;
  // The total is right-aligned in three columns: "7" gets two blanks in front, "123" none. The min
  // keeps the unsigned subtraction from wrapping when the total has more than three digits.
  EXPECT_NE(text.find("Total Callers today : " +
                      std::string(3 - std::min<std::size_t>(3, total.size()), ' ') + total),
            std::string::npos)
      << text;
  const JsonValue& classes = callers["bySpeed"];
  ASSERT_GT(classes.size(), 0u);
  for (std::size_t index = 0; index < classes.size(); ++index) {
    const std::string speed = classes[index]["speed"].text;
    // Local callers have a wording of their own. For the others a speed of fewer than nine
    // characters gets one more blank in front, so 38400 is looked for as "Callers on  38400:" with
    // two blanks.
    const std::string label =
        speed == "Local" ? "Total Local Callers :"
                         : "Callers on " + std::string(speed.size() < 9 ? " " : "") + speed + ":";
    const std::size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << label << "\n" << text;
    // Takes what stands between the label and the end of its row: the number of callers and the
    // bracketed share.
    const std::vector<std::string> tokens =
        Tokens(text.substr(at + label.size(), text.find('\n', at) - at - label.size()));
    const std::string share = classes[index]["share"].text;
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], classes[index]["callers"].text);
    // A share of fewer than five characters is padded inside the bracket. "12.5" is shown as "(
    // 12.5%)", which Tokens splits in two and Joined restores, while "100.0" fills the bracket as
    // "(100.0%)".
    EXPECT_EQ(Joined(tokens, 1, tokens.size()),
              share.size() < 5 ? "( " + share + "%)" : "(" + share + "%)");
  }
}

// Checks one direction of the mail history; countLabel is the wording of its count line. No calls
// at all is accepted here, so the test itself checks that the two directions together have some.
void ExpectMailScreen(const std::vector<std::string>& screen, const JsonValue& day,
                      const std::string& countLabel) {
  const JsonValue& calls = day["calls"];
  for (std::size_t index = 0; index < calls.size(); ++index) {
    const JsonValue& call = calls[index];
    const std::vector<std::string> tokens = Tokens(screen[5 + index]);
    // Time, a system name of at least one word, the two byte counts and the address make five
    // tokens.
    ASSERT_GE(tokens.size(), 5u) << screen[5 + index];
    EXPECT_EQ(tokens[0], call["time"].text);
    // The name is what remains between the time in front and the last three tokens. In a row of
    // seven tokens that is tokens 1 to 3.
    EXPECT_EQ(Joined(tokens, 1, tokens.size() - 3), call["system"].text);
    EXPECT_EQ(tokens[tokens.size() - 3], call["bytesReceived"].text);
    EXPECT_EQ(tokens[tokens.size() - 2], call["bytesSent"].text);
    EXPECT_EQ(tokens.back(), call["address"].text);
  }
  const std::string text = RowsText(screen);
  EXPECT_NE(text.find(countLabel + " " + day["sessions"].text + "\n"), std::string::npos) << text;
  // The label is spelled as it is on the door's screen; corrected here, it would no longer be
  // found.
  const std::size_t totals = text.find("Total bytes reveived/sent today:");
  ASSERT_NE(totals, std::string::npos) << text;
  // 32 is the length of the label searched for above, so the two must be changed together. What
  // follows it on the row is the bytes received and the bytes sent.
  const std::vector<std::string> tokens =
      Tokens(text.substr(totals + 32, text.find('\n', totals) - totals - 32));
  EXPECT_EQ(tokens, (std::vector<std::string>{day["bytesReceived"].text, day["bytesSent"].text}));
}

// Every figure of the JSON is the one the door's own screens show for the
// same board on the same day.
TEST(ReportEndToEndTest, TheJsonFiguresAreTheDoorsScreens) {
  Board board;
  const auto screens = WalkTheDoor(board);
  // The opening screen, thirteen menu keys and the outbound mail. The at() calls below rely on all
  // of them being present.
  ASSERT_EQ(screens.size(), 15u);
  std::filesystem::create_directory(board.dir.file("out"));
  // Runs only after the door has been left, on the same board, so both programs work from the same
  // files.
  const auto [code, errors] = board.report({"--json", board.dir.file("out/figures.json")});
  ASSERT_EQ(code, std::optional<int>(0)) << errors;
  const JsonValue json = board.json();

  EXPECT_EQ(json["board"].text, fixtures::kSampleBbsName);
  ExpectGeneralScreen(screens.at('0'), json["general"]);
  ExpectGeneralScreen(screens.at('d'), json["general"]);
  const JsonValue& histograms = json["histograms"];
  const std::string totalUsers = json["general"]["totalUsers"].text;
  ExpectHistogramScreen(screens.at('4'), histograms["calls"], "");
  const std::string writers = histograms["messages"]["writers"].text;
  // The number of writers is right-aligned in four columns: "87" gets two blanks in front. The min
  // again prevents a wrap for longer numbers.
  ExpectHistogramScreen(
      screens.at('3'), histograms["messages"],
      "Total Writers: " + std::string(4 - std::min<std::size_t>(4, writers.size()), ' ') + writers +
          " of a total of " + totalUsers + " Users");
  // The two verbs differ in their first letter's case because the search is exact and the screens
  // write them so.
  for (const auto& [key, name, verb] :
       {std::tuple{'5', "downloads", "downloaded"}, std::tuple{'6', "uploads", "Uploaded"}}) {
    const JsonValue& histogram = histograms[name];
    ExpectHistogramScreen(screens.at(key), histogram,
                          std::string("Total Users who have ") + verb + " something: " +
                              histogram["usersShown"].text + " of a total of " + totalUsers +
                              " Users\nTotal Kb's " + verb + ": " + histogram["kilobytes"].text +
                              " In " + histogram["files"].text + " files\n");
  }
  ExpectBandScreen(screens.at('7'), json["ageBands"]);
  ExpectBandScreen(screens.at('8'), json["lastCallBands"]);
  ExpectTopTenScreen(screens.at('9'), json["topTen"]["downloaders"], "kilobytes", true);
  ExpectTopTenScreen(screens.at('a'), json["topTen"]["uploaders"], "kilobytes", true);
  ExpectTopTenScreen(screens.at('b'), json["topTen"]["writers"], "messages", false);
  ExpectTopTenScreen(screens.at('c'), json["topTen"]["callers"], "calls", false);
  ExpectLastCallersScreen(screens.at('1'), json["todaysCallers"]);
  ExpectMailScreen(screens.at('2'), json["mail"]["inbound"], "Total InBound Mail Calls today :");
  ExpectMailScreen(screens.at('O'), json["mail"]["outbound"], "Total Outbound Mail Calls today:");
  // ExpectMailScreen accepts an empty list, so without this check a board with no mail calls would
  // leave the rows untested.
  EXPECT_GT(json["mail"]["inbound"]["calls"].size() + json["mail"]["outbound"]["calls"].size(), 0u);
}

// ---- Failures ---------------------------------------------------------------

// The output directory holds the earlier figures; a run that fails leaves
// them as they were and no temporary file beside them.
struct EarlierFigures {
  // Creates out/ with both files, so the test must not create it as well. Their contents are plain
  // words that no successful run would write.
  explicit EarlierFigures(const Board& board) : dir(board.dir) {
    std::filesystem::create_directory(dir.file("out"));
    dir.write("out/figures.json", "earlier json");
    dir.write("out/page.html", "earlier page");
  }
  void expectUnchanged() const {
    EXPECT_EQ(dir.read("out/figures.json"), "earlier json");
    EXPECT_EQ(dir.read("out/page.html"), "earlier page");
    // Counts every entry of the directory. Exactly the two earlier files may be there; a third
    // would be something the failed run left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
      ++files;
    EXPECT_EQ(files, 2) << "a temporary file was left";
  }
  // Refers to the board's own directory, so the board must outlive this object.
  const testing::TempDir& dir;
};

// The same two paths that EarlierFigures fills and Board::json reads; they have to stay in step.
std::vector<std::string> BothOutputs(const Board& board) {
  return {"--json", board.dir.file("out/figures.json"), "--html", board.dir.file("out/page.html")};
}

// Keeps the first size bytes of the file and rewrites it in place. A file already that short keeps
// its contents.
void Truncate(const Board& board, const std::string& name, std::size_t size) {
  board.dir.write(name, board.dir.read(name).substr(0, size));
}

struct BrokenFileCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and get the board as
  // their argument.
  void (*breakIt)(const Board& board);
  const char* file;   // the resolved path under the board's directory ("" for none)
  const char* fault;  // what the message says of it
};

// GoogleTest finds this overload by the type's namespace and prints the case's name in its
// messages instead of the bytes of the struct.
void PrintTo(const BrokenFileCase& test, std::ostream* out) { *out << test.name; }

class BrokenFileTest : public ::testing::TestWithParam<BrokenFileCase> {};

// A missing or broken file is named by its resolved path, the run ends with
// 1, and the web server keeps serving the earlier figures.
TEST_P(BrokenFileTest, IsNamedByItsPathAndLeavesTheEarlierFiles) {
  const BrokenFileCase& test = GetParam();
  Board board;
  // The damage is done before the run and to this test's own board only, so the cases do not
  // depend on their order.
  test.breakIt(board);
  const EarlierFigures earlier(board);
  const auto [code, errors] = board.report(BothOutputs(board));
  EXPECT_EQ(code, std::optional<int>(1)) << errors;
  // The expected start of the message: the program's name, the full path if the case has a file,
  // and the fault. For ShortSettings it reads "vorn-report: ", the path of VORN/vorn.cfg, then ":
  // holds no whole record".
  const std::string message = std::string("vorn-report: ") +
                              (test.file[0] == 0 ? "" : board.dir.path() + "/" + test.file) +
                              test.fault;
  // Only the beginning is compared, so what follows the fault may change without touching the
  // table.
  EXPECT_EQ(errors.substr(0, message.size()), message) << errors;
  earlier.expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    EveryFileTheReportNeeds, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{
            "NoBbs",
            [](const Board& board) { std::filesystem::remove(board.dir.file("RA/CONFIG.RA")); }, "",
            "no BBS found: neither "},
        BrokenFileCase{"OldConfigRa",
                       [](const Board& board) {
                         std::string config = board.dir.read("RA/CONFIG.RA");
                         // Only the first two bytes are cleared and the length stays the same, so
                         // the run is refused for the version, which the message gives as 0, and
                         // not for the size.
                         config[0] = config[1] = 0;
                         board.dir.write("RA/CONFIG.RA", config);
                       },
                       "RA/CONFIG.RA",
                       ": is of a RemoteAccess version (0) older than the door reads"},
        BrokenFileCase{"ShortDropFile",
                       [](const Board& board) { Truncate(board, "RA/EXITINFO.BBS", 10); },
                       "RA/EXITINFO.BBS", ": is too short (10 bytes)"},
        BrokenFileCase{
            "NoSettings",
            [](const Board& board) { std::filesystem::remove(board.dir.file("VORN/vorn.cfg")); },
            "VORN/vorn.cfg", ": missing"},
        BrokenFileCase{"ShortSettings",
                       [](const Board& board) { Truncate(board, "VORN/vorn.cfg", 1000); },
                       "VORN/vorn.cfg", ": holds no whole record (1000 of 4330 bytes)"},
        BrokenFileCase{
            "NoCallerRanges",
            [](const Board& board) { std::filesystem::remove(board.dir.file("VORN/caller.cfg")); },
            "VORN/caller.cfg", ": missing or cannot be read"},
        BrokenFileCase{"JunkInARangeFile",
                       [](const Board& board) {
                         board.dir.write("VORN/download.cfg", "0\r\n5\r\n\r\nten\r\n");
                       },
                       "VORN/download.cfg", ", line 4: not a number"},
        BrokenFileCase{"NoUserBase",
                       [](const Board& board) {
                         std::filesystem::remove(board.dir.file("RA/MSGBASE/USERS.BBS"));
                       },
                       "RA/MSGBASE/USERS.BBS", ": missing"},
        BrokenFileCase{"UserBaseCutShort",
                       [](const Board& board) {
                         // Taking ten bytes off the end leaves the earlier records whole and only
                         // the last one incomplete.
                         const std::string users = board.dir.read("RA/MSGBASE/USERS.BBS");
                         Truncate(board, "RA/MSGBASE/USERS.BBS", users.size() - 10);
                       },
                       "RA/MSGBASE/USERS.BBS", ": a record cut short by the end of the file"},
        BrokenFileCase{"NoMessageBaseInfo",
                       [](const Board& board) {
                         // The file is removed under its name in capitals, while the message is
                         // expected to name it in lower case; the comparison is exact, so that
                         // spelling matters.
                         std::filesystem::remove(board.dir.file("RA/MSGBASE/MSGINFO.BBS"));
                       },
                       "RA/MSGBASE/msginfo.bbs", ": missing"},
        BrokenFileCase{"CallersCutShort",
                       [](const Board& board) { Truncate(board, "RA/LASTCALL.BBS", 200); },
                       "RA/LASTCALL.BBS", ": a record cut short by the end of the file"},
        BrokenFileCase{
            "NoOutboundHistory",
            [](const Board& board) { std::filesystem::remove(board.dir.file("FD/OUTBOUND.HIS")); },
            "FD/OUTBOUND.HIS", ": missing"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& param) {
      // GoogleTest makes this part of the test's name, so each case needs a unique name of
      // letters, digits and underscores.
      return std::string(param.param.name);
    });

// Another program holding a file locked (the BBS rewriting its user base)
// fails the run at once: the report never waits for a lock.
TEST(ReportEndToEndTest, ALockedFileFailsAtOnceInsteadOfWaiting) {
  Board board;
  const EarlierFigures earlier(board);
  const std::string users = board.dir.file("RA/MSGBASE/USERS.BBS");
  // Held in an optional so that the lock can be given up at a chosen point, by reset(), and not
  // only at the end of the test.
  std::optional<testing::HeldFile> held(std::in_place, users, LOCK_EX);
  // Without the lock the run would meet no obstacle and the test would prove nothing.
  ASSERT_TRUE(held->locked());
  const auto started = std::chrono::steady_clock::now();
  const auto [code, errors] = board.report(BothOutputs(board));
  const auto took = std::chrono::steady_clock::now() - started;
  // Released only after the run has been timed, so a report that waited for the lock could not
  // have got it and would have used up the 10 seconds that report() allows.
  held.reset();
  EXPECT_EQ(code, std::optional<int>(1)) << errors;
  EXPECT_NE(errors.find(users + ": cannot be read ("), std::string::npos) << errors;
  // Half of the limit in report(), which leaves a slow machine room and still tells failing at
  // once from waiting.
  EXPECT_LT(took, 5s);
  earlier.expectUnchanged();
}

// The files the door can do without: no callers yet today, and no drop
// file between sessions (the total calls are then unknown).
TEST(ReportEndToEndTest, NoCallersYetAndNoDropFileStillMakeThePage) {
  Board board;
  std::filesystem::remove(board.dir.file("RA/LASTCALL.BBS"));
  std::filesystem::remove(board.dir.file("RA/EXITINFO.BBS"));
  std::filesystem::create_directory(board.dir.file("out"));
  const auto [code, errors] = board.report({"--json", board.dir.file("out/figures.json")});
  ASSERT_EQ(code, std::optional<int>(0)) << errors;
  const JsonValue json = board.json();
  // A missing list of callers counts as zero callers, unlike the missing drop file, which makes
  // its figures null.
  EXPECT_EQ(json["todaysCallers"]["total"].text, "0");
  EXPECT_EQ(json["todaysCallers"]["calls"].size(), 0u);
  EXPECT_TRUE(json["general"]["totalCalls"].isNull());
  // The average is worked out from the total calls, so it is unknown whenever they are.
  EXPECT_TRUE(json["general"]["averageCallsPerUser"].isNull());
  EXPECT_EQ(json["general"]["totalUsers"].text, "300");
}

// The range files are read as the door reads them, but vorn.cfg, like every
// other file of the board, is left exactly as it was; the new files get the
// mode of any new file, so a web server can read them.
TEST(ReportEndToEndTest, ReadsTheRangeFilesAndWritesNothingButItsOutputs) {
  Board board;
  // The values are taken in pairs, a lower and an upper bound: 0 to 3, then 4 to 9. The file is
  // changed before the snapshot, so the new contents are what must survive the run.
  board.dir.write("VORN/caller.cfg", "0\r\n3\r\n4\r\n9\r\n");
  // Contents and time of last change of each regular file, by full path. Taking the time as well
  // shows up a file that was rewritten with the same bytes.
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> before;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.dir.path())) {
    if (entry.is_regular_file())
      before[entry.path().string()] = {
          board.dir.read(std::filesystem::relative(entry.path(), board.dir.path()).string()),
          entry.last_write_time()};
  }
  std::filesystem::create_directory(board.dir.file("out"));
  const auto [code, errors] = board.report(BothOutputs(board));
  ASSERT_EQ(code, std::optional<int>(0)) << errors;

  const JsonValue rows = board.json()["histograms"]["calls"]["rows"];
  // The bounds written above come back in the figures, which shows that the range file was used
  // and not a set of built-in ranges.
  EXPECT_EQ(rows[0]["upper"].text, "3");
  EXPECT_EQ(rows[1]["lower"].text, "4");
  EXPECT_EQ(rows[1]["upper"].text, "9");
  for (const auto& [path, contents] : before) {
    // The snapshot is keyed by full path, but dir.read takes a path relative to the board's
    // directory.
    const std::string relative = std::filesystem::relative(path, board.dir.path()).string();
    EXPECT_EQ(board.dir.read(relative), contents.first) << path;
    EXPECT_EQ(std::filesystem::last_write_time(path), contents.second) << path;
  }
  // The mask can only be read by setting it, so it is set to 0 and put back at once, before any
  // further file is made.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const char* output : {"out/figures.json", "out/page.html"}) {
    struct stat info {};
    ASSERT_EQ(::stat(board.dir.file(output).c_str(), &info), 0);
    // A new file gets 0666 less the mask: with a mask of 022 that is 0644. The 0777 drops the file
    // type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << output;
  }
}

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const ArgumentsCase& test, std::ostream* out) { *out << test.name; }

class BadArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// Exit code 2 with the usage text stands for wrong arguments, apart from the 1 of a run that
// failed on a file.
TEST_P(BadArgumentsTest, EndWithTwoAndWriteNothing) {
  Board board;
  const auto [code, errors] = board.report(GetParam().arguments);
  EXPECT_EQ(code, std::optional<int>(2));
  EXPECT_NE(errors.find("usage: vorn-report"), std::string::npos) << errors;
  // The names in the table are relative, so where a file would appear depends on the directory the
  // program runs in; the board's directory and its RA directory are both looked at.
  EXPECT_FALSE(board.dir.exists("a.json"));
  EXPECT_FALSE(board.dir.exists("RA/a.json"));
}

// Covers missing, empty, unknown, repeated and stray arguments, and two outputs sent to the same
// file in each pairing of page, JSON and history.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"None", {}}, ArgumentsCase{"NoFileName", {"--json"}},
        ArgumentsCase{"EmptyFileName", {"--json", ""}},
        ArgumentsCase{"UnknownOption", {"--json", "a.json", "--xml", "a.xml"}},
        ArgumentsCase{"Twice", {"--json", "a.json", "--json", "b.json"}},
        ArgumentsCase{"OneFileForBoth", {"--json", "a.json", "--html", "a.json"}},
        ArgumentsCase{"NoHistoryFile", {"--history"}},
        ArgumentsCase{"HistoryInTheJsonsFile", {"--json", "a.json", "--history", "a.json"}},
        ArgumentsCase{"HistoryInThePagesFile", {"--html", "a.json", "--history", "a.json"}},
        ArgumentsCase{"StrayWord", {"a.json"}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& param) {
      return std::string(param.param.name);
    });

// ---- The page in a browser ---------------------------------------------------

std::string ChromiumPath() {
  // Takes the first path that exists and may be executed. Finding none is no failure: the test is
  // then skipped.
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return "";
}

// Chromium from Debian's archive, headless, with nothing of its own reaching
// the network; its sandbox needs a user other than root.
std::string RunChromium(const std::string& chromium, const testing::TempDir& profile,
                        std::vector<std::string> arguments) {
  // The profile directory is the caller's temporary one, so neither the settings of an installed
  // browser nor those of an earlier test run play a part.
  std::vector<std::string> flags{"--headless",
                                 "--disable-gpu",
                                 "--disable-quic",
                                 "--no-first-run",
                                 "--disable-background-networking",
                                 "--disable-component-update",
                                 "--disable-sync",
                                 "--user-data-dir=" + profile.path()};
  if (::geteuid() == 0) flags.push_back("--no-sandbox");
  flags.insert(flags.end(), arguments.begin(), arguments.end());
  // DoorProcess serves here as a general runner of programs: it collects the output and limits the
  // waiting.
  testing::DoorProcess::Options run;
  run.executable = chromium;
  run.arguments = flags;
  run.directory = profile.path();
  testing::DoorProcess browser(run);
  // The DOM goes to standard output, which must be read while it comes.
  const bool dumpsDom =
      std::find(arguments.begin(), arguments.end(), "--dump-dom") != arguments.end();
  // The result is not checked here; the test itself requires the closing tag in the text returned.
  if (dumpsDom) browser.waitFor("</html>", 60s);
  EXPECT_TRUE(browser.wait(60s).has_value()) << "chromium did not end";
  // Everything the browser wrote, which is the page's DOM when --dump-dom was asked for. The
  // screenshot run makes no use of it.
  return browser.received();
}

// A whole number as the page writes it, in groups of three digits.
std::string Grouped(const std::string& digits) {
  // Anything other than digits alone, such as a share of "3.5", is passed through unchanged, so
  // the cell helpers can take every kind of figure.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return digits;
  std::string grouped;
  for (std::size_t index = 0; index < digits.size(); ++index) {
    // A comma goes in wherever a multiple of three digits remains. "99999" gets one before index
    // 2, giving "99,999"; the test for index 0 keeps "300" from becoming ",300".
    if (index > 0 && (digits.size() - index) % 3 == 0) grouped += ',';
    grouped += digits[index];
  }
  return grouped;
}

// A cell for a figure. Tests search for the exact markup, so the class and its place in the tag
// have to match what the page writes.
std::string Cell(const std::string& text) { return "<td class=\"n\">" + Grouped(text) + "</td>"; }

// The cells of a table too wide for a phone carry their column's heading.
std::string Labelled(const std::string& heading, const std::string& text) {
  return "<td data-label=\"" + heading + "\">" + text + "</td>";
}
// The attribute order, class before data-label, is part of the text searched for.
std::string LabelledCell(const std::string& heading, const std::string& text) {
  return "<td class=\"n\" data-label=\"" + heading + "\">" + Grouped(text) + "</td>";
}

// The page as the browser builds it holds every table of figures, a name
// holding <, & and quotes shows as text (no element comes of it), and a
// phone-sized screenshot is kept beside the built programs for a look.
TEST(ReportEndToEndTest, ThePageShowsEveryFigureInChromium) {
  const std::string chromium = ChromiumPath();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
  }
  Board board;
  // A user who chose a name with markup in it, and the most calls.
  std::string users = board.dir.read("RA/MSGBASE/USERS.BBS");
  // Copies out the sixth record, bytes 5 * kSize up to 6 * kSize, so that its fields can be set
  // without disturbing the neighbours.
  std::vector<std::uint8_t> record(users.begin() + 5 * user_record::kSize,
                                   users.begin() + 6 * user_record::kSize);
  // The view writes straight into the record copied above, which is then put back into the file's
  // contents.
  ByteView view{std::span<std::uint8_t>(record)};
  view.setStr(user_record::kName, user_record::kNameCapacity, "<Tom> & \"Jerry\" 'O'");
  // High enough to bring this user to first place among the callers, so the name is certain to
  // appear on the page.
  view.setI32(user_record::kTimesCalled, 99999);
  // Replaces exactly one record by one of the same length, so the records after it keep their
  // offsets.
  users.replace(5 * user_record::kSize, user_record::kSize,
                std::string(record.begin(), record.end()));
  board.dir.write("RA/MSGBASE/USERS.BBS", users);
  std::filesystem::create_directory(board.dir.file("out"));
  const auto [code, errors] = board.report(BothOutputs(board));
  ASSERT_EQ(code, std::optional<int>(0)) << errors;
  const JsonValue json = board.json();
  const std::string page = board.dir.read("out/page.html");
  // The file as written escapes both kinds of quotes too; the browser's version of the same cell
  // is checked further down.
  EXPECT_NE(page.find("<td>&lt;Tom&gt; &amp; &quot;Jerry&quot; &#39;O&#39;</td>"),
            std::string::npos);

  testing::TempDir profile;
  const std::string dom =
      RunChromium(chromium, profile, {"--dump-dom", "file://" + board.dir.file("out/page.html")});
  // Without the closing tag the DOM is incomplete and the searches below would fail for the wrong
  // reason.
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom.substr(0, 2000);
  // The browser writes tag names in lower case, so an element made from <Tom> would show up as
  // "<tom".
  EXPECT_EQ(dom.find("<tom"), std::string::npos) << "the name became an element";
  // When the browser writes text back out it escapes the ampersand and angle brackets but leaves
  // quotes plain, which is why this differs from the text expected in the file. The cell beside it
  // must be "99,999".
  EXPECT_NE(dom.find("<td>&lt;Tom&gt; &amp; \"Jerry\" 'O'</td>" + Cell("99999")),
            std::string::npos);

  EXPECT_NE(dom.find("<td>Total Users</td>" + Cell(json["general"]["totalUsers"].text)),
            std::string::npos);
  EXPECT_NE(dom.find("<td>Total Calls</td>" + Cell(json["general"]["totalCalls"].text)),
            std::string::npos);
  for (const char* name : {"calls", "messages", "downloads", "uploads"}) {
    const JsonValue& rows = json["histograms"][name]["rows"];
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const JsonValue& row = rows[index];
      // The range as the page words it, "4 - 9" or, without an upper bound, "100 or more", with
      // both bounds grouped in threes.
      const std::string bounds =
          row["upper"].isNull() ? Grouped(row["lower"].text) + " or more"
                                : Grouped(row["lower"].text) + " - " + Grouped(row["upper"].text);
      std::string cells =
          "<td>" + bounds + "</td>" + Cell(row["users"].text) + Cell(row["share"].text);
      // The histogram with a writers' share has a fourth column, so its table is one of those
      // whose cells carry headings. The writers' share comes before the share of all users.
      if (row.has("shareOfWriters")) {
        cells = Labelled("Written Messages", bounds) +
                LabelledCell("Total Writers", row["users"].text) +
                LabelledCell("% of Writing Users", row["shareOfWriters"].text) +
                LabelledCell("% of Total Users", row["share"].text);
      }
      // Searching from the opening to the closing row tag shows that the row has these cells and
      // no others.
      EXPECT_NE(dom.find("<tr>" + cells + "</tr>"), std::string::npos) << name << " " << cells;
    }
  }
  for (const char* name : {"ageBands", "lastCallBands"}) {
    for (std::size_t index = 0; index < json[name].size(); ++index) {
      const JsonValue& band = json[name][index];
      const std::string cells = "<td>" + band["label"].text + "</td>" + Cell(band["users"].text) +
                                Cell(band["share"].text);
      EXPECT_NE(dom.find("<tr>" + cells + "</tr>"), std::string::npos) << cells;
    }
  }
  // An entry with a heading stands for a table with a Files column and labelled cells; one without
  // has just the place, the name and the figure.
  for (const auto& [name, figure, heading] :
       {std::tuple{"downloaders", "kilobytes", "Downloaded KB"},
        std::tuple{"uploaders", "kilobytes", "Uploaded KB"}, std::tuple{"writers", "messages", ""},
        std::tuple{"callers", "calls", ""}}) {
    const JsonValue& places = json["topTen"][name];
    // Starts at the second place because the first among the callers is the name with markup,
    // which the JSON and the page spell differently. That row was checked above.
    for (std::size_t index = 1; index < places.size(); ++index) {
      const JsonValue& place = places[index];
      const std::string cells = std::string(heading).empty()
                                    ? Cell(place["place"].text) + "<td>" + place["name"].text +
                                          "</td>" + Cell(place[figure].text)
                                    : LabelledCell("N\u00BA", place["place"].text) +
                                          Labelled("User", place["name"].text) +
                                          LabelledCell(heading, place[figure].text) +
                                          LabelledCell("Files", place["files"].text);
      EXPECT_NE(dom.find(cells), std::string::npos) << cells;
    }
  }
  // Only the name and the city are compared, so the search text has no closing row tag.
  for (std::size_t index = 0; index < json["todaysCallers"]["calls"].size(); ++index) {
    const JsonValue& call = json["todaysCallers"]["calls"][index];
    EXPECT_NE(dom.find("<tr>" + Labelled("User Name", call["name"].text) +
                       Labelled("City", call["city"].text)),
              std::string::npos);
  }
  // The first four cells of each mail call, in the order of the table; the address after them is
  // not part of the search.
  for (const char* direction : {"inbound", "outbound"}) {
    const JsonValue& calls = json["mail"][direction]["calls"];
    for (std::size_t index = 0; index < calls.size(); ++index) {
      const JsonValue& call = calls[index];
      EXPECT_NE(dom.find(LabelledCell("Time", call["time"].text) +
                         Labelled("System Name", call["system"].text) +
                         LabelledCell("Received Bytes", call["bytesReceived"].text) +
                         LabelledCell("Sent Bytes", call["bytesSent"].text)),
                std::string::npos);
    }
  }
  // The positions agree when the first svg element is one that opens with its xmlns attribute.
  EXPECT_EQ(dom.find("<svg"), dom.find("<svg xmlns")) << "the charts are inline SVG";

  // Written outside the temporary directories, so the picture is still there after the test.
  const std::string screenshot = testing::BinaryDirectory() + "/vorn-report-page.png";
  // A picture from an earlier run would otherwise satisfy the existence check even if Chromium
  // wrote none this time.
  std::filesystem::remove(screenshot);
  // The picture covers the window only, so the window is as narrow as a phone and tall enough for
  // a long page.
  RunChromium(chromium, profile,
              {"--screenshot=" + screenshot, "--window-size=412,8000", "--hide-scrollbars",
               "file://" + board.dir.file("out/page.html")});
  ASSERT_TRUE(std::filesystem::exists(screenshot));
  const std::string png = [&] {
    std::ifstream file(screenshot, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();
  // The eight bytes that open every PNG file, so an empty file or one of another kind is noticed.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::cout << "the page in Chromium: " << screenshot << "\n";
}

}  // namespace
}  // namespace vorn
