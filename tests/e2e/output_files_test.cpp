// What the built programs do with the files they are told to write: every
// output option against a symbolic link, a FIFO, /dev/null and "-", a board
// that is there already, the signals that end a run half way, a file-size
// limit, and the door's activity file on a multi-node board.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/stats_config.h"
#include "config_text/stats_config_text.h"
#include "door/records/bbs_formats.h"
#include "sample/sample_bbs.h"
#include "sample/synchronet_files.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
using testing::BinaryDirectory;
using testing::DoorProcess;

// A program run as root that replaced /dev/null or /dev/stdout with a file
// would break every other process on the machine: they are put back at
// once after each run, and the test fails.
void KeepSystemNodes() {
  if (!std::filesystem::is_character_file("/dev/null")) {
    ADD_FAILURE() << "/dev/null was replaced";
    ::unlink("/dev/null");
    ::mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3));
    ::chmod("/dev/null", 0666);
  }
  if (!std::filesystem::is_symlink("/dev/stdout")) {
    ADD_FAILURE() << "/dev/stdout was replaced";
    ::unlink("/dev/stdout");
    ::symlink("/proc/self/fd/1", "/dev/stdout");
  }
}

// A run of one of the built programs: its exit code, standard output and
// standard error.
struct Finished {
  std::optional<int> code;
  std::string output;
  std::string errors;
};

struct Board : testing::SampleBoard {
  Board() : SampleBoard({.speed = 38400}) {
    std::filesystem::create_directory(dir.file("web"));
    // The settings as text, for vorn-config build.
    const Finished dumped = runTool("vorn-config", {"dump", dir.file("VORN/vorn.cfg")});
    EXPECT_EQ(dumped.code, std::optional<int>(0)) << dumped.errors;
    dir.write("settings.txt", dumped.output);
  }

  DoorProcess::Options tool(const std::string& program, std::vector<std::string> arguments) const {
    DoorProcess::Options started = run(BinaryDirectory() + "/" + program);
    started.arguments = std::move(arguments);
    started.errorOutput = dir.file("errors.txt");
    return started;
  }

  Finished finish(DoorProcess& process) const {
    Finished finished;
    finished.code = process.wait(20s);
    KeepSystemNodes();
    finished.output = process.received();
    finished.errors = dir.read("errors.txt");
    return finished;
  }

  Finished runTool(const std::string& program, std::vector<std::string> arguments) const {
    DoorProcess process(tool(program, std::move(arguments)));
    return finish(process);
  }

  // The names in a directory, hidden ones included.
  std::vector<std::string> namesIn(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(relative)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

using Names = std::vector<std::string>;

std::string RecordBytes(const StatsConfig& config) {
  return std::string(reinterpret_cast<const char*>(config.image.data()), config.image.size());
}

// ---- Every output option against what may be in its place -------------------

struct OutputOption {
  const char* name;
  const char* program;
  std::function<std::vector<std::string>(const Board&, const std::string&)> arguments;
  // Whether bytes are what the option writes on this board.
  std::function<bool(const Board&, const std::string&)> fits;
};

bool IsJson(const Board&, const std::string& bytes) {
  return bytes.rfind("{", 0) == 0 &&
         bytes.find("\"board\": \"The Vorn Sample BBS\"") != std::string::npos;
}

bool IsPage(const Board&, const std::string& bytes) {
  return bytes.find("<html") != std::string::npos && bytes.find("</html>") != std::string::npos;
}

const std::vector<OutputOption>& OutputOptions() {
  static const std::vector<OutputOption> options{
      {"vorn-report --json", "vorn-report",
       [](const Board&, const std::string& output) {
         return std::vector<std::string>{"--json", output};
       },
       IsJson},
      {"vorn-report --html", "vorn-report",
       [](const Board&, const std::string& output) {
         return std::vector<std::string>{"--html", output};
       },
       IsPage},
      {"vorn-config build", "vorn-config",
       [](const Board& board, const std::string& output) {
         return std::vector<std::string>{"build", board.dir.file("settings.txt"), output};
       },
       [](const Board& board, const std::string& bytes) {
         return bytes == board.dir.read("VORN/vorn.cfg");
       }},
      {"vorn-config new", "vorn-config",
       [](const Board&, const std::string& output) {
         return std::vector<std::string>{"new", "--force", output};
       },
       [](const Board&, const std::string& bytes) {
         return bytes == RecordBytes(DefaultStatsConfig());
       }},
  };
  return options;
}

// A link to a link to the file, both relative: the file gets the new
// contents, both links stay, and nothing else is left beside any of them.
TEST(OutputFilesTest, EveryOutputIsWrittenThroughAChainOfLinks) {
  Board board;
  for (const OutputOption& option : OutputOptions()) {
    SCOPED_TRACE(option.name);
    std::filesystem::remove_all(board.dir.file("web"));
    board.dir.write("web/real/target", "old");
    std::filesystem::create_symlink("real/target", board.dir.file("web/hop"));
    std::filesystem::create_symlink("hop", board.dir.file("web/out"));
    const Finished run =
        board.runTool(option.program, option.arguments(board, board.dir.file("web/out")));
    EXPECT_EQ(run.code, std::optional<int>(0)) << run.errors;
    EXPECT_TRUE(std::filesystem::is_symlink(board.dir.file("web/out")));
    EXPECT_TRUE(std::filesystem::is_symlink(board.dir.file("web/hop")));
    EXPECT_TRUE(option.fits(board, board.dir.read("web/real/target")));
    EXPECT_EQ(board.namesIn("web"), (Names{"hop", "out", "real"}));
    EXPECT_EQ(board.namesIn("web/real"), Names{"target"});
  }
}

// A FIFO, /dev/null (or any device) and a directory are no file to replace:
// the run is refused with the name, and they stay what they were.
TEST(OutputFilesTest, NoOutputReplacesAFifoADeviceOrADirectory) {
  Board board;
  std::filesystem::remove_all(board.dir.file("web"));
  std::filesystem::create_directories(board.dir.file("web/folder"));
  ASSERT_EQ(::mkfifo(board.dir.file("web/fifo").c_str(), 0644), 0);
  for (const OutputOption& option : OutputOptions()) {
    for (const std::string& output :
         {board.dir.file("web/fifo"), std::string("/dev/null"), board.dir.file("web/folder")}) {
      SCOPED_TRACE(std::string(option.name) + " " + output);
      const Finished run = board.runTool(option.program, option.arguments(board, output));
      EXPECT_EQ(run.code, std::optional<int>(2)) << run.errors;
      EXPECT_NE(run.errors.find(output + ": "), std::string::npos) << run.errors;
      EXPECT_EQ(run.output, "");
      EXPECT_TRUE(std::filesystem::is_fifo(board.dir.file("web/fifo")));
      EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
      EXPECT_EQ(board.namesIn("web"), (Names{"fifo", "folder"}));
      EXPECT_EQ(board.namesIn("web/folder"), Names{});
    }
  }
}

// The history database is updated in place by SQLite, which follows a link
// to it: through a chain of links the database is made at the end, and
// nothing is left beside the links. A FIFO, /dev/null and a directory are
// refused as the other outputs are, before the JSON beside them is written.
TEST(OutputFilesTest, TheHistoryIsKeptThroughLinksAndNeverInAFifoADeviceOrADirectory) {
  Board board;
  std::filesystem::remove_all(board.dir.file("web"));
  std::filesystem::create_directories(board.dir.file("web/real"));
  std::filesystem::create_symlink("real/history.db", board.dir.file("web/hop"));
  std::filesystem::create_symlink("hop", board.dir.file("web/out"));
  for (int run = 0; run < 2; ++run) {
    const Finished kept = board.runTool("vorn-report", {"--history", board.dir.file("web/out")});
    EXPECT_EQ(kept.code, std::optional<int>(0)) << kept.errors;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(board.dir.file("web/out")));
  EXPECT_TRUE(std::filesystem::is_symlink(board.dir.file("web/hop")));
  EXPECT_EQ(board.dir.read("web/real/history.db").rfind("SQLite format 3", 0), 0u);
  EXPECT_EQ(board.namesIn("web"), (Names{"hop", "out", "real"}));
  EXPECT_EQ(board.namesIn("web/real"), Names{"history.db"});

  std::filesystem::remove_all(board.dir.file("web"));
  std::filesystem::create_directories(board.dir.file("web/folder"));
  ASSERT_EQ(::mkfifo(board.dir.file("web/fifo").c_str(), 0644), 0);
  for (const std::string& history :
       {board.dir.file("web/fifo"), std::string("/dev/null"), board.dir.file("web/folder")}) {
    SCOPED_TRACE(history);
    const Finished run = board.runTool(
        "vorn-report", {"--history", history, "--json", board.dir.file("web/figures.json")});
    EXPECT_EQ(run.code, std::optional<int>(2)) << run.errors;
    EXPECT_NE(run.errors.find(history + ": "), std::string::npos) << run.errors;
    EXPECT_TRUE(std::filesystem::is_fifo(board.dir.file("web/fifo")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(board.namesIn("web"), (Names{"fifo", "folder"}));
    EXPECT_EQ(board.namesIn("web/folder"), Names{});
  }
}

// "-" is standard output, and no file named "-" comes of it.
TEST(OutputFilesTest, ADashIsStandardOutput) {
  Board board;
  for (const OutputOption& option : OutputOptions()) {
    SCOPED_TRACE(option.name);
    const Finished run = board.runTool(option.program, option.arguments(board, "-"));
    EXPECT_EQ(run.code, std::optional<int>(0)) << run.errors;
    EXPECT_TRUE(option.fits(board, run.output));
    EXPECT_FALSE(std::filesystem::exists(board.dir.file("RA/-")));
  }
  // The history is a database, which standard output cannot hold.
  const Finished history = board.runTool("vorn-report", {"--history", "-"});
  EXPECT_EQ(history.code, std::optional<int>(2)) << history.errors;
  EXPECT_FALSE(std::filesystem::exists(board.dir.file("RA/-")));
}

// /dev/stdout is a link to the process's standard output: on a pipe or a
// socket it is refused ("-" is the way there), a file behind it gets the
// figures, and /dev/stdout itself always stays the link it is.
TEST(OutputFilesTest, DevStdoutIsNeverReplacedAndOnlyAFileBehindItIsWritten) {
  Board board;
  struct Case {
    const char* name;
    std::function<int()> standardOutput;  // -1: the socket of the run
    std::optional<int> code;
  };
  const std::vector<Case> cases{
      {"a socket", [] { return -1; }, 2},
      {"a pipe",
       [] {
         int pipe[2];
         EXPECT_EQ(::pipe(pipe), 0);
         ::close(pipe[0]);
         return pipe[1];
       },
       2},
      {"a file",
       [&board] {
         return ::open(board.dir.file("web/stdout.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                       0644);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorProcess::Options options = board.tool("vorn-report", {"--json", "/dev/stdout"});
    options.standardOutput = c.standardOutput();
    DoorProcess process(options);
    if (options.standardOutput >= 0) ::close(options.standardOutput);
    const Finished run = board.finish(process);
    EXPECT_EQ(run.code, c.code) << run.errors;
    EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));
    if (c.code == 0) {
      EXPECT_TRUE(IsJson(board, board.dir.read("web/stdout.json")));
    } else {
      EXPECT_EQ(run.errors.find("vorn-report: /dev/stdout: "), 0u) << run.errors;
    }
  }
  EXPECT_EQ(board.namesIn("web"), Names{"stdout.json"});
}

TEST(OutputFilesTest, TwoOutputsOfOneRunCannotGoToOnePlace) {
  Board board;
  board.dir.write("web/figures.json", "old");
  std::filesystem::create_symlink("figures.json", board.dir.file("web/page.html"));
  for (const auto& [json, html] : std::vector<std::pair<std::string, std::string>>{
           {"-", "-"},
           {board.dir.file("web/figures.json"), board.dir.file("web/page.html")},
           {board.dir.file("web/new.json"), board.dir.file("web/../web/./new.json")}}) {
    SCOPED_TRACE(json + " " + html);
    const Finished run = board.runTool("vorn-report", {"--json", json, "--html", html});
    EXPECT_EQ(run.code, std::optional<int>(2)) << run.errors;
    EXPECT_NE(run.errors, "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(board.dir.read("web/figures.json"), "old");
    EXPECT_EQ(board.namesIn("web"), (Names{"figures.json", "page.html"}));
  }
}

// ---- vorn-sample's directory -------------------------------------------------

// The board's directory may be a link to one; a FIFO, /dev/null and "-"
// hold no board.
TEST(OutputFilesTest, TheSampleGoesThroughALinkToADirectoryAndNowhereElse) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  std::filesystem::create_symlink("real", dir.file("board"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  const auto sample = [&dir](const std::string& target) {
    DoorProcess::Options options;
    options.executable = BinaryDirectory() + "/vorn-sample";
    options.arguments = {target};
    options.directory = dir.path();
    options.errorOutput = dir.file("errors.txt");
    DoorProcess process(options);
    const std::optional<int> code = process.wait(20s);
    KeepSystemNodes();
    return code;
  };
  EXPECT_EQ(sample(dir.file("board")), std::optional<int>(0)) << dir.read("errors.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("board")));
  EXPECT_TRUE(dir.exists("real/RA/CONFIG.RA"));

  for (const std::string& target : {dir.file("fifo"), std::string("/dev/null"), std::string("-")}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(sample(target), std::optional<int>(2)) << dir.read("errors.txt");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_FALSE(dir.exists("-"));
  }
}

// The lists the refusal goes by are every file a sample board is made of,
// and only those.
TEST(OutputFilesTest, TheSampleListsEveryFileItWrites) {
  const auto filesUnder = [](const std::string& dir) {
    Names written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) written.push_back(entry.path().string());
    }
    std::sort(written.begin(), written.end());
    return written;
  };
  const auto sorted = [](Names names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const bool multiNode : {false, true}) {
    SCOPED_TRACE(multiNode);
    testing::TempDir dir;
    fixtures::SampleOptions options;
    options.multiNode = multiNode;
    ASSERT_TRUE(fixtures::WriteSampleBbs(dir.path(), options));
    EXPECT_EQ(filesUnder(dir.path()), sorted(fixtures::SampleBbsFiles(dir.path(), options)));
  }
  testing::TempDir dir;
  ASSERT_TRUE(fixtures::WriteSynchronetBoard(dir.path(), {}));
  EXPECT_EQ(filesUnder(dir.path()), sorted(fixtures::SynchronetBoardFiles(dir.path())));
}

// A directory holding a board already - the sysop's real one, perhaps - is
// refused with the files that would be replaced, and nothing is written;
// --force replaces them, through a link where one is, never a FIFO.
TEST(OutputFilesTest, TheSampleReplacesNoBoardFileUnlessForced) {
  testing::TempDir dir;
  dir.write("X/RA/MSGBASE/USERS.BBS", "REAL");
  dir.write("elsewhere/CONFIG.RA", "REAL CONFIG");
  std::filesystem::create_symlink("../../elsewhere/CONFIG.RA", dir.file("X/RA/CONFIG.RA"));
  const auto sample = [&dir](std::vector<std::string> arguments) {
    DoorProcess::Options options;
    options.executable = BinaryDirectory() + "/vorn-sample";
    options.arguments = std::move(arguments);
    options.directory = dir.path();
    options.errorOutput = dir.file("errors.txt");
    DoorProcess process(options);
    const std::optional<int> code = process.wait(20s);
    KeepSystemNodes();
    return code;
  };

  EXPECT_EQ(sample({"X"}), std::optional<int>(2));
  const std::string errors = dir.read("errors.txt");
  EXPECT_NE(errors.find(dir.file("X/RA/MSGBASE/USERS.BBS") + "\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find(dir.file("X/RA/CONFIG.RA") + "\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("--force"), std::string::npos) << errors;
  EXPECT_EQ(dir.read("X/RA/MSGBASE/USERS.BBS"), "REAL");
  EXPECT_EQ(dir.read("elsewhere/CONFIG.RA"), "REAL CONFIG");
  EXPECT_FALSE(dir.exists("X/VORN"));
  EXPECT_FALSE(dir.exists("X/RA/MODEM.RA"));

  std::filesystem::create_directories(dir.file("X/VORN"));
  ASSERT_EQ(::mkfifo(dir.file("X/VORN/vorn.cfg").c_str(), 0644), 0);
  EXPECT_EQ(sample({"X", "--force"}), std::optional<int>(2));
  EXPECT_NE(dir.read("errors.txt").find(dir.file("X/VORN/vorn.cfg") + ": is a FIFO"),
            std::string::npos)
      << dir.read("errors.txt");
  EXPECT_EQ(dir.read("X/RA/MSGBASE/USERS.BBS"), "REAL");

  std::filesystem::remove(dir.file("X/VORN/vorn.cfg"));
  EXPECT_EQ(sample({"X", "--force"}), std::optional<int>(0)) << dir.read("errors.txt");
  EXPECT_NE(dir.read("X/RA/MSGBASE/USERS.BBS"), "REAL");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("X/RA/CONFIG.RA")));
  EXPECT_NE(dir.read("elsewhere/CONFIG.RA"), "REAL CONFIG");
}

// ---- Signals and limits ------------------------------------------------------

// The hidden new files of a run in a directory.
int NewFilesIn(const Board& board, const std::string& relative) {
  int count = 0;
  for (const std::string& name : board.namesIn(relative)) count += name.front() == '.' ? 1 : 0;
  return count;
}

// Waits until a run has made its new file in the web directory; false when
// none came within the deadline.
bool NewFileAppears(const Board& board, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (NewFilesIn(board, "web") == 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// A run ended by a signal once its JSON is written, while the page still
// goes to a reader that does not read it (or has gone): the new JSON goes
// with it, the old one stays, and the signal ends the run as it would have.
TEST(OutputFilesTest, ASignalEndingTheReportRemovesItsNewFiles) {
  Board board;
  for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(number);
    board.dir.write("web/figures.json", "old");
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The smallest pipe: the page fills it and the run waits there.
    ::fcntl(pipe[1], F_SETPIPE_SZ, 4096);
    if (number == SIGPIPE) ::close(pipe[0]);
    DoorProcess::Options options =
        board.tool("vorn-report", {"--json", board.dir.file("web/figures.json"), "--html", "-"});
    options.standardOutput = pipe[1];
    DoorProcess process(options);
    ::close(pipe[1]);
    if (number != SIGPIPE) {
      ASSERT_TRUE(NewFileAppears(board, 10s));
      process.signal(number);
    }
    const Finished run = board.finish(process);
    if (number != SIGPIPE) ::close(pipe[0]);
    EXPECT_EQ(run.code, std::optional<int>(128 + number)) << run.errors;
    EXPECT_EQ(board.namesIn("web"), Names{"figures.json"});
    EXPECT_EQ(board.dir.read("web/figures.json"), "old");
  }
}

// Under a file-size limit (ulimit -f in the BBS's start script) a write past
// it fails as on a full disk: each program says so and ends with its code
// for a failed write, leaving no part of a file and no new file behind.
TEST(OutputFilesTest, AFileSizeLimitIsAFullDiskToEveryTool) {
  Board board;
  board.dir.write("web/figures.json", "old");
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::uint64_t limit;
    bool standardOutputToAFile;
    const char* says;
  };
  const std::vector<Case> cases{
      {"vorn-report",
       {"--json", board.dir.file("web/figures.json"), "--html", board.dir.file("web/page.html")},
       1000,
       false,
       "File too large"},
      {"vorn-config", {"new", board.dir.file("web/vorn.cfg")}, 1000, false, "File too large"},
      {"vorn-config", {"dump", board.dir.file("VORN/vorn.cfg")}, 100, true, "File too large"},
      {"vorn-sample", {board.dir.file("web/sample")}, 4096, false, "could not write"},
      {"vorn-check", {}, 100, true, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    DoorProcess::Options options = board.tool(c.program, c.arguments);
    options.fileSizeLimit = c.limit;
    if (c.standardOutputToAFile) {
      options.standardOutput =
          ::open(board.dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    DoorProcess process(options);
    if (options.standardOutput >= 0) ::close(options.standardOutput);
    const Finished run = board.finish(process);
    EXPECT_EQ(run.code, std::optional<int>(1)) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    EXPECT_EQ(board.dir.read("web/figures.json"), "old");
    EXPECT_EQ(NewFilesIn(board, "web"), 0);
    EXPECT_FALSE(board.dir.exists("web/page.html"));
    EXPECT_FALSE(board.dir.exists("web/vorn.cfg"));
  }
}

// The door under a limit that leaves room for its log's lines and the drop
// file but not for its settings, which it writes back at the start: the run
// ends there with the full disk's run-time error, every log line whole.
TEST(OutputFilesTest, AFileSizeLimitIsAFullDiskToTheDoor) {
  testing::SampleBoard board({.speed = 38400});
  ASSERT_LT(board.dir.read("RA/EXITINFO.BBS").size(), 4096u);
  ASSERT_GT(board.dir.read("VORN/vorn.cfg").size(), 4096u);
  DoorProcess::Options options = board.run();
  options.fileSizeLimit = 4096;
  DoorProcess door(options);
  EXPECT_EQ(door.wait(10s), std::optional<int>(101));
  const std::string log = board.log();
  EXPECT_NE(log.find(" RA01 Runtime error 101 at "), std::string::npos) << log;
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  for (std::size_t end = log.find('\n'); end != std::string::npos; end = log.find('\n', end + 1))
    EXPECT_EQ(log[end - 1], '\r') << log;
}

// The door rewrites two records in place: its settings at the start and the
// drop file at the end. A limit inside either leaves that file as it was,
// never half new and half old. The settings here hold two records, and the
// door writes the last one over the first; they differ in the last excluded
// name, which runs across the 4096th byte.
TEST(OutputFilesTest, UnderAFileSizeLimitTheDoorWritesEachRecordWholeOrNotAtAll) {
  constexpr std::size_t kLastName =
      stats_config::kExcludedNames + 9 * stats_config::kExcludedNameSize;
  struct Case {
    std::uint64_t limit;
    bool dropFileWritten;
  };
  for (const Case c : {Case{4096, true}, Case{2048, false}}) {
    SCOPED_TRACE(c.limit);
    testing::SampleBoard board({.speed = 38400});
    const std::string sample = board.dir.read("VORN/vorn.cfg");
    ASSERT_EQ(sample.size(), stats_config::kSize);
    StatsConfig first;
    std::copy(sample.begin(), sample.end(), first.image.begin());
    StatsConfig last = first;
    first.view().setStr(kLastName, stats_config::kPathCapacity, std::string(60, 'O'));
    last.view().setStr(kLastName, stats_config::kPathCapacity, std::string(60, 'N'));
    const std::string settings = RecordBytes(first) + RecordBytes(last);
    board.dir.write("VORN/vorn.cfg", settings);
    // A time no run writes, so a drop file written back always differs.
    std::string dropFile = board.dir.read("RA/EXITINFO.BBS");
    ASSERT_GT(dropFile.size(), 2048u);
    dropFile.replace(exit_info::kTimeOfCreation, 6, std::string(1, '\x05') + "99:99");
    board.dir.write("RA/EXITINFO.BBS", dropFile);

    DoorProcess::Options options = board.run();
    options.fileSizeLimit = c.limit;
    DoorProcess door(options);
    EXPECT_EQ(door.wait(10s), std::optional<int>(101));
    EXPECT_TRUE(board.dir.read("VORN/vorn.cfg") == settings) << "the settings were changed";
    const std::string dropFileAfter = board.dir.read("RA/EXITINFO.BBS");
    ASSERT_EQ(dropFileAfter.size(), dropFile.size());
    EXPECT_EQ(dropFileAfter != dropFile, c.dropFileWritten) << "the drop file was written in part";
  }
}

// ---- The door's activity file ------------------------------------------------

// On a multi-node board the door's UserDoes file is its own: a link in its
// place is taken away, not written through, and what it pointed at is left
// whole; the file the door made goes when the session ends.
TEST(OutputFilesTest, TheActivityFileIsNeverWrittenThroughALink) {
  fixtures::SampleOptions sample;
  sample.speed = 38400;
  sample.multiNode = true;
  testing::SampleBoard board(sample);
  const std::string victim(4390, 'v');
  board.dir.write("victim.txt", victim);
  std::filesystem::create_symlink(board.dir.file("victim.txt"), board.dir.file("RA/UserDoes.1"));

  DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(testing::kPrompt, 10s)) << door.received();
  struct stat info {};
  ASSERT_EQ(::lstat(board.dir.file("RA/UserDoes.1").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(board.dir.read("victim.txt"), victim);

  door.hangUp();
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
  EXPECT_FALSE(board.dir.exists("RA/UserDoes.1"));
  EXPECT_EQ(board.dir.read("victim.txt"), victim);
}

}  // namespace
}  // namespace vorn
