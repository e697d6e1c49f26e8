// The definitions of what user_scan.h declares.
#include "stats/user_scan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/progress.h"
#include "app/screen_frame.h"
#include "app/table_columns.h"
#include "board/board_sources.h"
#include "door/records/bbs_formats.h"
#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/session/board_files.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "platform/dos_files.h"
#include "stats/tally.h"

namespace vorn {

namespace {

constexpr std::uint16_t kSlowLineSpeed = 2400;
constexpr int kProgressColumn = 40, kProgressRow = 8;
constexpr int kCountColumn = 13, kCountRow = 9;

std::int32_t Clamped32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool SlowLine(const Door& door) {
  return door.session.speed > 0 && door.session.speed <= kSlowLineSpeed;
}

// The count as the pass writes it, a blank and the number, carried from one
// user to the next: one more is a digit or a carry, where the number's text
// would otherwise be made anew for every user.
class CountText {
 public:
  std::string_view of(std::int64_t count) {
    if (count > 1 && count == shown_ + 1) {
      addOne();
    } else {
      spell(count);
    }
    shown_ = count;
    return std::string_view(text_.data() + start_, text_.size() - start_);
  }

 private:
  void spell(std::int64_t count) {
    const DecimalText digits(count);
    const std::string_view number = digits;
    start_ = text_.size() - number.size() - 1;
    text_[start_] = ' ';
    std::copy(number.begin(), number.end(),
              text_.begin() + static_cast<std::ptrdiff_t>(start_ + 1));
  }
  // Only ever for a count above 0, whose digits stand right after the blank.
  void addOne() {
    std::size_t at = text_.size() - 1;
    while (text_[at] == '9') text_[at--] = '0';
    if (text_[at] != ' ') {
      ++text_[at];
      return;
    }
    text_[at] = '1';
    text_[--start_] = ' ';
  }

  std::array<char, 22> text_{};  // a blank and the longest count, right-aligned
  std::size_t start_ = text_.size();
  std::int64_t shown_ = 0;
};

// The count in the value colour, set as its markup code would set it: the
// pass writes it for every user, and the code need not be parsed each time.
void WriteUserCount(App& app, CountText& count) {
  MoveCursor(app.door, kCountColumn, kCountRow);
  SetMarkupAttribute(app.door, static_cast<std::uint8_t>(app.config.valueColour()));
  Write(app.door, count.of(app.stats.totalUsers));
}

// The scan's count not yet written, with the progress frame waiting: what
// the screen shows once they are is what writing every user's would have
// left there.
class RunningCount {
 public:
  RunningCount(App& app, ProgressIndicator& progress, CountText& count)
      : app_(app), progress_(progress), count_(count) {}

  // One more user counted; the indicator's step waits with it.
  void add() { countBehind_ = true; }
  // Writes what waits, as one user's step and count would be written.
  void catchUp() {
    if (!countBehind_) return;
    progress_.showWaiting();
    WriteUserCount(app_, count_);
    countBehind_ = false;
  }

 private:
  App& app_;
  ProgressIndicator& progress_;
  CountText& count_;
  bool countBehind_ = false;
};

}  // namespace

void WriteSexSplit(App& app) {
  Door& door = app.door;
  const CompiledStats& stats = app.stats;
  const std::int16_t label = app.config.labelColour();
  const std::int16_t value = app.config.valueColour();
  const auto share = [&](std::int64_t count) { return ShareText(count, stats.totalUsers); };
  const std::string maleShare = share(stats.maleUsers);
  const std::string femaleShare = share(stats.femaleUsers);
  const std::string unknownShare = share(stats.unknownSexUsers);
  // What each of the three parts shows: " (12 Male (60.00%),", " 6 Female
  // (30.00%)," and " 2 Unknown (10.00%))".
  const auto width = [](std::int64_t count, std::string_view words, const std::string& shareText) {
    return 1 + DecimalWidth(count) + static_cast<int>(words.size() + shareText.size()) + 3;
  };
  const int maleWidth = 1 + width(stats.maleUsers, " Male (", maleShare);
  const int femaleWidth = width(stats.femaleUsers, " Female (", femaleShare);
  const int unknownWidth = width(stats.unknownSexUsers, " Unknown (", unknownShare);

  // The split goes on in the row of the count. A part that would pass the
  // row's last column goes on in the next row instead, its count under the
  // male count.
  const int start = CursorColumn(door);
  int end = start - 1 + maleWidth;  // the last column written
  const auto makeRoom = [&](int partWidth) {
    if (end + partWidth <= kLastRowColumn) {
      end += partWidth;
      return;
    }
    WriteLine(door);
    MoveCursor(door, start + 1, CursorRow(door));
    end = start + partWidth;
  };
  Write(door, "`a", label, ": (`a", value, ":", stats.maleUsers);
  Write(door, "`a", label, ": Male");
  Write(door, "`a", value, ": (`a", value, ":", maleShare);
  Write(door, "%`a", label, ":),");
  makeRoom(femaleWidth);
  Write(door, "`a", value, ": ", stats.femaleUsers);
  Write(door, "`a", label, ": Female (`a", value, ":", femaleShare);
  Write(door, "%`a", label, ":),");
  makeRoom(unknownWidth);
  Write(door, "`a", value, ": ", stats.unknownSexUsers);
  Write(door, "`a", label, ": Unknown (`a", value, ":", unknownShare);
  Write(door, "%`a", label, ":))");
}

std::string AverageCallsText(std::int32_t totalCalls, std::int64_t totalUsers) {
  // An empty user base shows 0.00.
  const double average = totalUsers == 0 ? 0.0 : static_cast<double>(totalCalls) / totalUsers;
  return Fixed2(average);
}

void WriteAverageCalls(App& app) {
  std::string average;
  if (const HostReaders* host = ReadersOf(app.board.kind)) {
    const BoardFigure totalCalls = host->figures(BoardPlaceOf(app)).totalCalls;
    average = totalCalls ? AverageCallsText(Clamped32(*totalCalls), app.stats.totalUsers)
                         : std::string("not known");
  } else {
    average = AverageCallsText(app.door.session.exitInfo().i32(exit_info::kTotalCalls),
                               app.stats.totalUsers);
  }
  WriteLine(app.door, "`a", app.config.labelColour(), ":Average Calls per user: `a",
            app.config.valueColour(), ":", average);
}

void CompileUserBase(App& app) {
  Door& door = app.door;
  SetForeground(door, static_cast<std::uint8_t>(app.config.labelColour()));
  OpenedUsers users = OpenUsers(BoardPlaceOf(app), Sharing::kDenyWrite);
  if (!users.ok()) {
    // The caller is asked to tell the sysop; the log tells the sysop which file.
    WriteLogLine(door, FileFaultText(FileFault{door.platform.files.resolve(users.fileName), 0,
                                               "the user base cannot be opened"}));
    WriteLine(door, "Aaaargh, i could not find the UsersBase!");
    WriteLine(door, "Please Inform the Sysop about this error!");
    PressEnter(app);
    throw ProgramExit{0};
  }

  ClearToEndOfLine(door);
  WriteLine(door, "Please wait!, I am compiling some data");
  WriteLine(door, "Total Users:");

  // On slow lines the count is written once, after the pass. It is also
  // written there when no record was read, so that an empty user base still
  // shows its 0 on row 9 and the lines below stay in their rows.
  const bool slowLine = SlowLine(door);
  bool countShown = false;
  CountText countText;
  const TallyRules rules = TallyRulesFor(app.config, app.ranges, app.today);
  UserRecord user;
  ProgressIndicator progress(app, kProgressColumn, kProgressRow);
  if (slowLine) {
    for (;;) {
      const SourceRead read = users.source->next(user);
      if (read == SourceRead::kEnd) break;
      progress.step();
      if (read == SourceRead::kFault) VORN_FILE_ERROR(dos_error::kDiskRead, users.source->fault());
      Tally(app.stats, rules, user);
    }
  } else {
    // Elsewhere each user's count and frame go out as fast as the line
    // carries them: while the caller has not yet got what was written, the
    // latest count and frame wait in place of those before them, and are
    // written once the line has taken everything, and at the end. The
    // screen ends as it would with every one written.
    RunningCount behind(app, progress, countText);
    for (;;) {
      const SourceRead read = users.source->next(user);
      if (read == SourceRead::kEnd) break;
      if (read == SourceRead::kFault) {
        // The screen shows what it would have shown when the fault came.
        behind.catchUp();
        progress.step();
        VORN_FILE_ERROR(dos_error::kDiskRead, users.source->fault());
      }
      progress.stepUnseen();
      Tally(app.stats, rules, user);
      behind.add();
      if (CallerHasEverything(door)) behind.catchUp();
      countShown = true;
    }
    behind.catchUp();
  }
  users.source.reset();
  progress.finish();

  ClearToEndOfLine(door);
  if (!countShown) WriteUserCount(app, countText);
  if (app.config.sexSplit()) WriteSexSplit(app);
  WriteLine(door);
  ClearToEndOfLine(door);
  WriteAverageCalls(app);
}

}  // namespace vorn
