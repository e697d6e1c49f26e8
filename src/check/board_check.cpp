// The check walks the door's start-up and its screens' files in the door's
// order, with the functions the door resolves them with, but goes on past a
// file the door would stop at, so that one run names every fault. Where the
// door opens a file for writing too (vorn.cfg, and EXITINFO.BBS at its end)
// the check asks whether it could, without opening it so.
#include "check/board_check.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <iterator>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/stats_config.h"
#include "board/board_sources.h"
#include "board/drop_file_plan.h"
#include "board/host_drop_files.h"
#include "check/safe_text.h"
#include "door/records/bbs_formats.h"
#include "door/records/byte_image.h"
#include "door/records/door_session.h"
#include "door/records/program_exit.h"
#include "door/session/board_files.h"
#include "door/session/dor_info.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/display_file.h"
#include "door/terminal/language.h"
#include "history/last_callers.h"
#include "platform/dos_files.h"
#include "platform/environment.h"

namespace vorn {

namespace {

// Builds a report on the files a start of the door would use: steps add lines with a state,
// details and, where the door would end, a stop text, and keep warnings and errors apart from the
// lines. One Checker runs the steps once in a fixed order, and they share a session, the settings
// and a language record, from which later steps form their file names. A board with host readers
// has its user and call files checked by those instead of by the USERS.BBS steps. Whether the door
// would run is judged from stops and errors alone, and the report is then turned into text.
constexpr std::size_t kWhatWidth = 22;
constexpr std::string_view kDefaultLog = "VOVE.LOG";
constexpr std::string_view kMenuName = "vorn";
// The stop for a vorn.cfg that is not found as it should be and for which checkSettings has set no
// stop of its own, such as a missing or a short one.
constexpr std::string_view kConfigMissing =
    "the door says \"-!- Error, Configuration File not found!\" and ends through its banner";

std::string Quoted(std::string_view cp437) { return "\"" + ShownCp437(cp437) + "\""; }

// Only a count of exactly 1 takes the singular, so 0 gives "0 users".
std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
  return Decimal(count) + " " + std::string(count == 1 ? one : many);
}

// Takes the highest four bits first and keeps leading zeros: 0x0200 is shifted by 12, 8, 4 and 0,
// which picks 0, 2, 0 and 0 and gives "0200h".
std::string HexWord(std::uint16_t value) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0x0F];
  return text + "h";
}

// A colon counts as well, since a file name may follow a bare drive such as "C:" directly. An
// empty directory has no last character and gives false.
bool EndsWithSeparator(const std::string& directory) {
  const char last = directory.empty() ? '\0' : directory.back();
  return last == '\\' || last == '/' || last == ':';
}

// Only the name's tail is put in upper case, so the extension has to be passed in upper case
// already: "vorn.ans" matches ".ANS", but nothing would match ".ans".
bool SameExtension(const std::string& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  const std::string tail = UpperCase(name.substr(name.size() - extension.size()));
  return tail == extension;
}

// Holds the state of one check. The files, the environment and the board are kept by reference and
// have to outlive it, and run() moves the result out, so an object serves for a single run.
class Checker {
 public:
  Checker(const DosFiles& files, const Environment& environment, const std::string& programDir,
          const BoardChoice& board, const std::optional<std::string>& dropFileOption)
      : files_(files),
        environment_(environment),
        board_(board),
        plan_(ChooseDropFile(files, environment, dropFileOption)) {
    // File names are made by appending to programDir directly, so it has to end with its
    // separator. The session must know the chosen drop file before run() starts, because
    // checkExitInfo asks it whether a file was named.
    session_.programDir = programDir;
    NameDropFile(plan_, session_);
  }

  // The order of the steps carries data: checkBbs settles the system directory and the log's name,
  // checkDropFiles the caller, checkLanguage the record checkMenus needs, and checkSettings the
  // configuration that the drive, host and call file steps read.
  BoardCheck run() {
    checkBbs();
    // The default has to stand before the drop file is applied, because describeCaller treats a
    // session without ANSI as a stop.
    session_.ansi = true;
    checkDropFiles();
    checkLanguage();
    checkLog();
    checkSettings();
    checkDriveLetters();
    if (const HostReaders* host = ReadersOf(board_.kind)) {
      checkHostFiles(*host);
    } else {
      checkUserBase();
      checkCallFiles();
    }
    checkMenus();
    // The lines are moved out only after the last step: pointers and references a step took from
    // add() would now lead to emptied lines.
    check_.files.assign(std::make_move_iterator(lines_.begin()),
                        std::make_move_iterator(lines_.end()));
    return std::move(check_);
  }

 private:
  // The line shows the resolved, absolute path, while the caller goes on working with the DOS
  // name. Details and stop start empty, and the caller fills them in through the returned
  // reference.
  CheckedFile& add(std::string what, std::string_view dosName, FileState state) {
    lines_.push_back(
        CheckedFile{std::move(what), Absolute(files_.resolve(dosName)), state, {}, {}});
    return lines_.back();
  }

  // A relative name is shown from the current directory it is taken from.
  std::string Absolute(const std::string& path) const {
    if (path.starts_with('/')) return path;
    std::error_code error;  // a current directory removed meanwhile shows the name as it is
    const std::string base = files_.currentDirectory().empty()
                                 ? std::filesystem::current_path(error).string()
                                 : files_.currentDirectory();
    if (base.empty()) return path;
    // With /bbs as base, "data/x" becomes "/bbs/data/x", and "." becomes "/bbs" instead of
    // "/bbs/.".
    return path == "." ? base : base + "/" + path;
  }

  void warn(std::string text) { check_.warnings.push_back(std::move(text)); }

  // What a refused open means: no such file, or a lock another process holds,
  // or anything else.
  static FileState Refused(int error, bool locked) {
    // Missing is tested first, so the lock flag only decides between the two states of a file that
    // is there.
    if (dos_error::IsMissing(error)) return FileState::kMissing;
    return locked ? FileState::kLocked : FileState::kUnreadable;
  }
  static FileState Refused(const OpenResult& opened) {
    return Refused(opened.error, opened.locked);
  }

  // Opens for reading with the door's sharing; the file, or its line with the
  // state of the refusal.
  OpenResult open(std::string what, const std::string& dosName, Sharing sharing,
                  CheckedFile** line) {
    // The line is added whether or not the file opens, so *line is set on return in both cases and
    // callers may use it without a test.
    OpenResult opened = files_.open(dosName, Access::kRead, sharing);
    *line = &add(std::move(what), dosName, opened.ok() ? FileState::kFound : Refused(opened));
    return opened;
  }

  // A file read as whole records: their count, or the state of a file that
  // ends inside one.
  static std::int64_t Records(const DosFile& file, std::size_t recordSize, CheckedFile& line) {
    const std::int64_t size = file.size();
    // An unknown size also returns 0, the count of an empty file, so callers have to look at the
    // line's state before they use the count.
    if (size < 0) {
      line.state = FileState::kUnreadable;
      return 0;
    }
    const auto whole = static_cast<std::int64_t>(recordSize);
    // With records of 1016 bytes a file of 2540 leaves 508 over: the line says "508 of 1016 bytes"
    // and the count is 2. An empty file leaves nothing over and stays found, with 0 records.
    if (size % whole != 0) {
      line.state = FileState::kTooShort;
      line.details =
          "its last record holds " + Decimal(size % whole) + " of " + Decimal(whole) + " bytes";
    }
    return size / whole;
  }

  void checkBbs() {
    const std::string raDirectory = RaDirectoryOf(environment_);
    session_.raSystem = ConfigRaPresent(files_, raDirectory);
    // Set before the first return, so checkLog has a name to look for even when CONFIG.RA is
    // missing or refused.
    session_.logFileName = session_.programDir + std::string(kDefaultLog);
    if (!session_.raSystem) {
      CheckedFile& line =
          add("CONFIG.RA",
              raDirectory.empty() ? std::string(kConfigRaHere) : ConfigRaInSystem(raDirectory),
              FileState::kMissing);
      // Without CONFIG.RA a drop file chosen by the plan comes first, then the DORINFO variable.
      // Only when there is neither does the line get a stop, and run() still goes on to the later
      // steps.
      if (plan_.named()) {
        line.details = "a board without CONFIG.RA: the drop file is " + ShownPath(plan_.name) +
                       ", " + plan_.reason;
      } else if (environment_.value("DORINFO").empty()) {
        line.details = "not here and not in $RA, and DORINFO is not set; no " +
                       HostDropFileNames(" or ") + " is here";
        line.stop =
            "no BBS found: the door says \"NO BBS SYSTEM DETECTED. Halting!\" and ends at once";
      } else {
        line.details = "a board without CONFIG.RA: DORINFO names the drop file";
      }
      return;
    }
    session_.raSystemDir = raDirectory;
    OpenedBbsFile config =
        OpenHereOrInSystem(files_, kConfigRaHere, ConfigRaInSystem(session_.raSystemDir));
    CheckedFile& line = add("CONFIG.RA", config.name,
                            config.opened.ok() ? FileState::kFound : Refused(config.opened));
    // ConfigRaPresent has found the file, but the open can still be refused, for example by a lock
    // another process holds.
    if (!config.opened.ok()) {
      line.stop = "the door says \"Error opening CONFIG.RA!\" and ends";
      return;
    }
    std::size_t size = 0;
    try {
      size = ReadImage(config.opened.file, session_.ConfigRaImage);
    } catch (const RunTimeError&) {
      line.state = FileState::kUnreadable;
      line.stop = "the door ends with a read error";
      return;
    }
    // Set as soon as the image is read, even if its version is then refused. describeCaller looks
    // at it to decide whether the caller's line has to name the BBS.
    session_.configRaLoaded = true;
    const std::uint16_t version = std::as_const(session_).configRa().u16(config_ra::kVersion);
    // The version takes two bytes, so a file that ends before kVersion + 2 did not supply the
    // value read above, and that value is not used.
    if (size < config_ra::kVersion + 2) {
      line.state = FileState::kTooShort;
      line.details = Plural(static_cast<std::int64_t>(size), "byte", "bytes") + ", no version";
      line.stop = "the door says \"Incompatible RA version, exiting!!!\" and ends";
      return;
    }
    // The lowest version itself passes: 0200h goes on, 01FFh gets the stop.
    if (version < config_ra::kLowestVersion) {
      line.details = "version " + HexWord(version);
      line.stop =
          "its version is below 0200h: the door says \"Incompatible RA version, "
          "exiting!!!\" and ends";
      return;
    }
    // Comes only after the version has passed, and before the details and the MODEM.RA lookup,
    // which both read their values from the session.
    TakeConfigRa(session_);
    line.details = "version " + HexWord(version) + ", " +
                   (session_.multiNode ? "multi-node" : "single node") + ", BBS " +
                   Quoted(session_.bbsName) + ", system directory " + Quoted(session_.raSystemDir);

    OpenedBbsFile modem =
        OpenHereOrInSystem(files_, kModemRaHere, ModemRaInSystem(session_.raSystemDir));
    CheckedFile& modemLine =
        add("MODEM.RA", modem.name, modem.opened.ok() ? FileState::kFound : Refused(modem.opened));
    // No stop is set, so a refused MODEM.RA does not count against the start.
    if (!modem.opened.ok()) modemLine.details = "the door says so and goes on without it";
  }

  // A host's drop file has a path of its own. Otherwise EXITINFO.BBS is looked at first, and its
  // outcome decides whether the DORINFO file is the drop file or only adds to it.
  void checkDropFiles() {
    if (const HostDropRow* host = HostDropOf(plan_.kind)) {
      checkHostDropFile(*host);
      return;
    }
    const ExitInfoOutcome exitInfo = checkExitInfo();
    // Defaults that later sources may replace. Node 1 stands unless the choice of the DORINFO file
    // brings a node, and a node found in USERON.BBS is taken last and so wins over both.
    session_.comPort = 0;
    session_.nodeNumber = 1;
    const DorInfoFile chosen = ChooseDorInfoFile(environment_, session_);
    if (chosen.node) session_.nodeNumber = *chosen.node;
    CheckedFile* dorInfoLine = nullptr;
    // No line and no stop means that EXITINFO.BBS was set aside, which leaves the DORINFO file as
    // the drop file. With a line, EXITINFO.BBS describes the caller; with a stop, the DORINFO file
    // is still checked, but only for its own line.
    const bool dorInfoDescribesCaller = exitInfo.line == nullptr && !exitInfo.stopped;
    OpenResult opened = open(dorInfoDescribesCaller ? "drop file (DORINFO)" : "DORINFO file",
                             chosen.name, Sharing::kDenyWrite, &dorInfoLine);
    if (opened.ok()) {
      try {
        std::size_t lineCount = 0;
        const DorInfoLines lines = ReadDorInfoLines(opened.file, &lineCount);
        // Too few lines matter only when this file has to describe the caller. Next to
        // EXITINFO.BBS the lines it does have are applied.
        if (dorInfoDescribesCaller && lineCount < kDorInfoCallerLines) {
          dorInfoLine->state = FileState::kTooShort;
          dorInfoLine->details = Plural(static_cast<std::int64_t>(lineCount), "line", "lines");
          dorInfoLine->stop = "the door says \"" +
                              ShownCp437(DorInfoTooShortText(chosen.name, lineCount)) +
                              "\" and ends";
          return;
        }
        ApplyDorInfo(session_, ParseDorInfo(lines));
      } catch (const RunTimeError&) {
        // Only the state is set here. If this file was to describe the caller, the test further
        // down turns any state but found into a stop.
        dorInfoLine->state = FileState::kUnreadable;
      }
    }
    // Returning here and not before the DORINFO file is opened lets the report show that file too,
    // even when the door would already have ended at EXITINFO.BBS.
    if (exitInfo.stopped) return;
    CheckedFile* callerLine = exitInfo.line;
    if (dorInfoDescribesCaller) {
      if (dorInfoLine->state != FileState::kFound) {
        dorInfoLine->stop = "no drop file: the door says \"Error opening DORINFO?.DEF!\" and ends";
        return;
      }
      callerLine = dorInfoLine;
    } else if (opened.ok()) {
      dorInfoLine->details = "COM port " + Decimal(session_.comPort);
    } else {
      dorInfoLine->details = "not needed: EXITINFO.BBS describes the caller";
    }

    CheckedFile* userOnLine = nullptr;
    // This open only gives the line its state. NodeInUserOn is handed the session, which has to
    // hold the caller from the drop file by now.
    open("USERON.BBS", UserOnFileName(session_), Sharing::kDenyNone, &userOnLine);
    if (const auto node = NodeInUserOn(files_, session_)) {
      session_.nodeNumber = *node;
      userOnLine->details = "the caller is on line " + Decimal(*node);
    }
    // callerLine is not null here: either EXITINFO.BBS gave its line, or the DORINFO file
    // describes the caller and its line was put in above.
    describeCaller(*callerLine);
  }

  // EXITINFO.BBS, unless DORINFO names the drop file.
  struct ExitInfoOutcome {
    CheckedFile* line = nullptr;  // it was read and describes the caller
    bool stopped = false;         // the door ends on it
  };
  ExitInfoOutcome checkExitInfo() {
    const std::string name = ExitInfoFileName(session_);
    if (!session_.namedDorInfo.empty()) {
      add("drop file EXITINFO.BBS", name, FileState::kNotRead).details =
          "--drop-file names a DORINFO file, which is the drop file";
      return {};
    }
    // A named EXITINFO.BBS outranks the DORINFO variable, so the variable counts only while
    // namedExitInfo is empty. The DORINFO file named by --drop-file has already been dealt with
    // above.
    if (session_.namedExitInfo.empty() && !environment_.value("DORINFO").empty()) {
      add("drop file EXITINFO.BBS", name, FileState::kNotRead).details =
          "DORINFO is set: the DORINFO file is the drop file";
      return {};
    }
    CheckedFile* line = nullptr;
    OpenResult opened = open("drop file EXITINFO.BBS", name, Sharing::kDenyWrite, &line);
    if (!opened.ok()) {
      line->stop = "the door says \"Error opening EXITINFO.BBS!\" and ends";
      return {nullptr, true};
    }
    std::size_t size = 0;
    try {
      size = ReadImage(opened.file, session_.ExitInfoImage);
    } catch (const RunTimeError&) {
      line->state = FileState::kUnreadable;
      line->stop = "the door ends with a read error";
      return {nullptr, true};
    }
    // Only the part up to kFieldsRead has to be there: a file of exactly that length passes, and a
    // shorter one is refused before TakeExitInfo uses the image.
    if (size < exit_info::kFieldsRead) {
      line->state = FileState::kTooShort;
      line->details = Plural(static_cast<std::int64_t>(size), "byte", "bytes");
      line->stop = "the door says \"EXITINFO.BBS is too short (" +
                   Decimal(static_cast<std::int64_t>(size)) + " bytes)!\" and ends";
      return {nullptr, true};
    }
    TakeExitInfo(session_);
    // A warning and not a stop, because the failed write comes only after the session, and
    // doorWouldRun counts stops. It needs the caller's name, so it follows TakeExitInfo.
    if (!session_.callerName().empty() && !files_.writable(name)) {
      warn("the door cannot write " + ShownPath(line->path) +
           " back at its end: it logs that and ends with exit code 101");
    }
    return {line, false};
  }

  // A host's drop file (DOOR32.SYS, DOOR.SYS): the caller it describes, the
  // line the door would talk on, and why this file.
  void checkHostDropFile(const HostDropRow& host) {
    const std::string fileName(host.fileName);
    const std::string what = "drop file " + fileName;
    HostDropRead read;
    bool readFailed = false;
    try {
      read = ReadHostDrop(files_, plan_);
    } catch (const RunTimeError&) {
      readFailed = true;
    }
    CheckedFile& line = add(what, plan_.name, FileState::kFound);
    // One line serves both failures: an exception means the reading failed after all, while a
    // result without facts carries the error of the refused open.
    if (readFailed || !read.facts) {
      line.state = readFailed ? FileState::kUnreadable : Refused(read.openError, read.openLocked);
      line.stop = "the door says \"Error opening " + fileName + "!\" and ends";
      return;
    }
    const HostDropFacts& facts = *read.facts;
    // The facts can be there and still lack the caller when the file has too few lines. Nothing is
    // applied to the session then.
    if (!facts.namesTheCaller) {
      line.state = FileState::kTooShort;
      line.details = Plural(static_cast<std::int64_t>(facts.lineCount), "line", "lines");
      line.stop =
          "the door says \"" + DorInfoTooShortText(fileName, facts.lineCount) + "\" and ends";
      return;
    }
    ApplyHostDrop(session_, facts);
    // describeCaller assigns the details afresh, so the line, the record number and the reason can
    // only be appended after it. It reads the session, so ApplyHostDrop has to come before it.
    describeCaller(line);
    const std::optional<int> socket = TelnetSocketOf(read.fields);
    // The socket is named only while VORN_LINE is empty; a value there takes precedence even if
    // the drop file gives a socket.
    line.details += socket && environment_.value("VORN_LINE").empty()
                        ? ", on the telnet socket " + Decimal(*socket)
                        : ", on the line VORN_LINE gives (standard input and output by default)";
    // A record number of 0 stands for none and is left out.
    if (facts.recordNumber != 0) line.details += ", user record " + Decimal(facts.recordNumber);
    line.details += "; " + plan_.reason;
  }

  // Describes the caller from the session alone, so the drop file must have been applied. It
  // replaces any details the line already has.
  void describeCaller(CheckedFile& line) {
    const ConstByteView exitInfo = std::as_const(session_).exitInfo();
    const std::uint16_t speed = exitInfo.u16(exit_info::kSpeed);
    // AVATAR is named first when both flags are set. The stop below looks only at the ANSI flag,
    // so a session with AVATAR but without ANSI is stopped too.
    const std::string emulation = session_.avatar ? "AVATAR" : session_.ansi ? "ANSI" : "plain";
    line.details = "caller " + Quoted(session_.callerName()) + ", " +
                   (speed == 0 ? std::string("local") : Decimal(speed) + " bps") + ", " +
                   emulation + ", " + Plural(session_.screenLength(), "line", "lines") + ", " +
                   Plural(exitInfo.u16(exit_info::kTimeLimit), "minute", "minutes") +
                   " left, node " + Decimal(session_.nodeNumber);
    if (!session_.configRaLoaded) line.details += ", BBS " + Quoted(session_.bbsName);
    if (!session_.ansi) {
      line.stop =
          "the caller has no ANSI: the door says \"This Door Needs ANSI!, please change "
          "your configuration!\" and ends through its banner";
    }
  }

  void checkLanguage() {
    const std::uint8_t requested = session_.caller().u8(user_record::kLanguage);
    const LanguageSelection selection =
        ChooseLanguage(files_, session_.raSystemDir, requested, LanguageRecordImage{});
    // Kept whatever the choice was, since checkMenus takes the display directory from it.
    languageRecord_ = selection.record;

    // The language is already chosen; the table is opened here only to learn which of its two
    // places has it and what state the line gets.
    OpenedBbsFile table =
        OpenHereOrInSystem(files_, kLanguageFileHere, LanguageFileInSystem(session_.raSystemDir));
    CheckedFile& tableLine = add("LANGUAGE.RA", table.name,
                                 table.opened.ok() ? FileState::kFound : Refused(table.opened));
    const std::string languageName =
        ConstByteView(std::span(selection.record))
            .str(language_record::kName, language_record::kNameCapacity);
    // A caller's record with language 0 is reported as language 1, as is one that asks for 1.
    const std::uint8_t language = requested == 0 ? 1 : requested;
    switch (selection.choice) {
      case LanguageChoice::kRequested:
        tableLine.details = "language " + Decimal(language) + " " + Quoted(languageName);
        break;
      case LanguageChoice::kLanguageOne:
        tableLine.details = "language 1 " + Quoted(languageName);
        warn("the caller's language " + Decimal(language) +
             " cannot be used: the door says so on the screen and takes language 1");
        break;
      // Both choices share this warning. kNone gets a second one below, because then not even the
      // named text file opens.
      case LanguageChoice::kFallback:
      case LanguageChoice::kNone:
        warn("neither the caller's language " + Decimal(language) +
             " nor language 1 can be used: the door says so on the screen and reads " +
             ShownPath(files_.resolve(TextFileOf(selection.record))));
        break;
    }
    const std::string texts = TextFileOf(selection.record);
    CheckedFile* textLine = nullptr;
    open("language texts", texts, Sharing::kDenyNone, &textLine);
    if (selection.choice == LanguageChoice::kNone) {
      warn(
          "no language text file opens: the door shows its built-in texts, and some texts "
          "are missing");
    }
  }

  // Neither a missing log nor one that cannot be written gets a stop: the door runs without it, so
  // the second case is only a warning.
  void checkLog() {
    CheckedFile* line = nullptr;
    open("log", session_.logFileName, Sharing::kDenyNone, &line);
    if (line->state == FileState::kMissing) line->details = "the door creates it";
    if (!files_.writable(session_.logFileName)) {
      warn("the door cannot write its log " + ShownPath(line->path) +
           ": its log lines are lost, and it says so on standard error");
    }
  }

  void checkSettings() {
    const std::string name = StatsConfigFileName(session_.programDir);
    CheckedFile& line = add("vorn.cfg", name, FileState::kFound);
    try {
      const StatsConfigRead read =
          ReadStatsConfig(config_, files_, name, Access::kRead, Sharing::kDenyNone);
      if (read.openError != 0) {
        line.state = Refused(read.openError, read.openLocked);
        // A missing file gets no stop here, so the general text for a missing configuration is
        // filled in below.
        if (!dos_error::IsMissing(read.openError)) {
          line.stop = "the door says \"" + UnwritableSettingsText(read.openSystemError) +
                      "\" and ends through its banner";
        }
      } else if (!read.recordRead) {
        line.state = FileState::kTooShort;
        // A write is asked about only once the whole record has been read, so a short file is
        // reported as short even if it is read-only too.
        line.details = Decimal(read.size) + " of " + Decimal(stats_config::kSize) + " bytes";
      } else if (const int refusal = files_.writeRefusal(name); refusal != 0) {
        line.state = FileState::kReadOnly;
        line.stop =
            "the door says \"" + UnwritableSettingsText(refusal) + "\" and ends through its banner";
      } else {
        line.details = std::string("mail history ") + (config_.mailHistory() ? "on" : "off");
      }
    } catch (const RunTimeError&) {
      line.state = FileState::kUnreadable;
    }
    if (line.state != FileState::kFound && !line.stop) line.stop = std::string(kConfigMissing);
    // A read-only vorn.cfg counts as not read here, although its record is in config_, so
    // checkDriveLetters leaves its names out.
    settingsRead_ = line.state == FileState::kFound;

    constexpr std::array<std::pair<RangeFileKind, std::string_view>, 3> kRangeFiles{{
        {RangeFileKind::kMessages, "message ranges"},
        {RangeFileKind::kCalls, "call ranges"},
        {RangeFileKind::kKilobytes, "kilobyte ranges"},
    }};
    // The range files are read after vorn.cfg because they fill the same config_: rows that a
    // range file does not give keep what vorn.cfg put there.
    for (const auto& [kind, what] : kRangeFiles) checkRangeFile(kind, what);
  }

  // The door stops before its session at a DOS name whose drive letter
  // VORN_DRIVES leaves unmapped.
  void checkDriveLetters() {
    std::vector<NamedDosName> names = BoardDosNames(environment_, session_);
    // The names in config_ are looked at only when vorn.cfg was found in order; the board's own
    // names are checked in any case.
    if (settingsRead_) {
      const std::vector<NamedDosName> settings = SettingsDosNames(config_);
      names.insert(names.end(), settings.begin(), settings.end());
    }
    for (const UnmappedDrive& drive : files_.unmappedDrives(names)) {
      const std::string letter(1, drive.letter);
      // A drive has no line of its own, so this goes to the errors, which doorWouldRun counts like
      // stops. The message's first two characters are dropped, so it has to be at least that long.
      check_.errors.push_back("drive " + letter + ": of " + drive.named.what + " " +
                              Quoted(drive.named.name) +
                              " has no directory in VORN_DRIVES: the door says \"" +
                              ShownCp437(UnmappedDriveMessage(drive).substr(2)) + "\" and ends");
    }
  }

  void checkRangeFile(RangeFileKind kind, std::string_view what) {
    const std::string name = RangeFileName(session_.programDir, kind);
    CheckedFile& line = add(std::string(what), name, FileState::kFound);
    std::optional<RangeFileRead> read;
    try {
      read = ReadRangeFile(config_, files_, session_.programDir, kind);
    } catch (const RunTimeError& error) {
      line.state = FileState::kUnreadable;
      // The error carries a line number and a description only when it belongs to a place in the
      // file; otherwise just the error code is shown.
      if (error.file) {
        line.details = "line " + Decimal(error.file->line) + ": " + ShownCp437(error.file->fault);
      }
      line.stop = "the door ends with run-time error " + Decimal(error.code);
      return;
    }
    if (!read) {
      // It opens without a lock, so anything but a missing file is unreadable.
      line.state = files_.exists(name) ? FileState::kUnreadable : FileState::kMissing;
      line.stop = "the door says it is not found and ends through its banner";
      return;
    }
    const RangeTables tables = BuildRangeTables(config_);
    // BuildRangeTables makes all three tables from config_, and only the one this file has just
    // filled is shown.
    const RangeTable& table = kind == RangeFileKind::kMessages ? tables.messages
                              : kind == RangeFileKind::kCalls  ? tables.calls
                                                               : tables.kilobytes;
    std::string bounds;
    for (int row = 1; row <= static_cast<int>(stats_config::kRangeRows); ++row) {
      const RangeRow& range = table.row(row);
      if (row > 1) bounds += ", ";
      // The last row is open upwards: with a lower bound of 500 it reads "500 or more", while a
      // row from 0 to 9 reads "0-9".
      bounds += row == static_cast<int>(stats_config::kRangeRows)
                    ? Decimal(range.lower) + " or more"
                    : Decimal(range.lower) + "-" + Decimal(range.upper);
    }
    line.details = Plural(static_cast<std::int64_t>(read->pairs), "pair", "pairs") + ": " + bounds;
    // With 4 pairs read, rows 5 to 11 are named as coming from vorn.cfg.
    if (read->pairs < stats_config::kRangeRows) {
      line.details += " (rows " + Decimal(static_cast<std::int64_t>(read->pairs) + 1) +
                      " to 11 as vorn.cfg holds them)";
    }
    if (read->pairsLeftOver) {
      warn(ShownPath(line.path) +
           " holds more than 11 pairs: the door reads the first 11 and "
           "leaves the rest out");
    }
  }

  void checkUserBase() {
    CheckedFile* users = nullptr;
    OpenResult opened = open("USERS.BBS", UsersFileName(session_), Sharing::kDenyWrite, &users);
    if (!opened.ok()) {
      users->stop = "the door says \"Aaaargh, i could not find the UsersBase!\" and ends";
    } else {
      const std::int64_t count = Records(opened.file, user_record::kSize, *users);
      // Records may have changed the state, so a base that ends inside a record gets a stop in
      // place of a count that leaves the rest out.
      if (users->state == FileState::kFound) {
        users->details = Plural(count, "user", "users");
      } else {
        users->stop = "the door ends with a read error in its scan";
      }
    }

    CheckedFile* info = nullptr;
    OpenResult infoFile =
        open("MSGINFO.BBS", MessageInfoFileName(session_), Sharing::kDenyWrite, &info);
    // A message file that cannot be opened costs only its figures, so there is a warning here,
    // while a read error further down is a stop.
    if (!infoFile.ok()) {
      warn("without " + ShownPath(info->path) +
           " the door shows an error and 0 messages in the message base");
      return;
    }
    std::array<std::uint8_t, message_base_info::kSize> record{};
    bool any = false;
    // Reading on to the end brings a partial last record to light, which a single read would not
    // show.
    for (;;) {
      const RecordRead read = infoFile.file.readRecord(record);
      if (read == RecordRead::kRecord) {
        any = true;
        continue;
      }
      if (read != RecordRead::kEndOfFile) {
        info->state =
            read == RecordRead::kShortRecord ? FileState::kTooShort : FileState::kUnreadable;
        info->stop = "the door ends with a read error on its general screens";
        return;
      }
      break;
    }
    const ConstByteView view{std::span<const std::uint8_t>(record)};
    // any tells a file without records from one whose record holds a total of 0.
    info->details = any ? Plural(view.u16(message_base_info::kTotalMessages), "message", "messages")
                        : "empty: the door shows 0 messages";
  }

  // Adds exactly one line, even when the open is refused, so the caller can find it at
  // lines_.back() and add what a missing file means. A refused open gets no stop here, but a file
  // with a partial record does.
  void checkCallFile(std::string what, const std::string& name, std::size_t recordSize,
                     std::string_view unit) {
    CheckedFile* line = nullptr;
    OpenResult opened = open(std::move(what), name, Sharing::kDenyWrite, &line);
    if (!opened.ok()) return;
    const std::int64_t count = Records(opened.file, recordSize, *line);
    if (line->state == FileState::kFound) {
      line->details = Plural(count, unit, std::string(unit) + "s");
    } else {
      line->stop = "the door ends with a read error when it shows the file";
    }
  }

  // A host's own files in place of USERS.BBS, MSGINFO.BBS, LASTCALL.BBS and
  // the mail history, which such a board does not have.
  void checkHostFiles(const HostReaders& host) {
    // The host's readers get the session and the settings as the earlier steps left them, so this
    // has to follow checkDropFiles and checkSettings.
    const BoardPlace place{board_, files_, session_, config_, Today()};
    for (HostFileCheck& checked : host.check(place)) {
      // The line is built without add(), which would resolve the name as a DOS name; the host's
      // path is only made absolute.
      CheckedFile line{std::move(checked.what), Absolute(checked.path), StateOf(checked.state),
                       std::move(checked.details), std::move(checked.stop)};
      lines_.push_back(std::move(line));
    }
  }

  static FileState StateOf(HostFileState state) {
    switch (state) {
      case HostFileState::kFound:
        return FileState::kFound;
      case HostFileState::kMissing:
        return FileState::kMissing;
      case HostFileState::kTooShort:
        return FileState::kTooShort;
      case HostFileState::kUnreadable:
        // Leaves the switch for the shared return, which also catches a value outside the
        // enumeration.
        break;
    }
    return FileState::kUnreadable;
  }

  static Date Today() {
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so tm_year 95 and tm_mon 11 give 1995 and 12.
    // The day is the one of the local time zone.
    return Date{static_cast<std::uint16_t>(local.tm_year + 1900),
                static_cast<std::uint16_t>(local.tm_mon + 1),
                static_cast<std::uint16_t>(local.tm_mday)};
  }

  void checkCallFiles() {
    const std::string lastCall = LastCallFileName(config_);
    checkCallFile("today's callers", lastCall, last_call_record::kSize, "record");
    const std::string directory = config_.bbsSystemDir();
    // The directory is put before the file name as it stands, so one without a separator runs into
    // the name; the warning shows the path that results. An empty directory needs no separator.
    if (!directory.empty() && !EndsWithSeparator(directory)) {
      warn("bbs_system_dir " + Quoted(directory) +
           " of vorn.cfg does not end with a separator: the door reads " +
           ShownPath(files_.resolve(lastCall)) + " for today's callers");
    }
    // The last line is still the one for today's callers, because only a warning can have been
    // added since.
    if (lines_.back().state == FileState::kMissing) {
      lines_.back().details = "the door shows \"No Callers today yet!\"";
    }

    const std::array<std::pair<std::string_view, std::string>, 2> histories{{
        {"inbound mail history", config_.inboundHistoryPath()},
        {"outbound mail history", config_.outboundHistoryPath()},
    }};
    for (const auto& [what, name] : histories) {
      // With mail history off the files are not opened at all, so whatever state they are in
      // cannot bring a stop or a warning.
      if (!config_.mailHistory()) {
        add(std::string(what), name, FileState::kNotRead).details = "mail history is off";
        continue;
      }
      checkCallFile(std::string(what), name, mail_history_record::kSize, "record");
      // A missing history is only a warning. One that ends inside a record has already got its
      // stop from checkCallFile.
      if (lines_.back().state == FileState::kMissing) {
        warn("mail history is on, but " + ShownPath(lines_.back().path) +
             " is missing: where its screen would be, the caller gets an empty screen and the "
             "sysop a warning");
      }
    }
  }

  // Looks for the menu for both emulations, whichever one the present caller has, so the report
  // holds for other callers too.
  void checkMenus() {
    const DisplayFilePlaces places{DisplayDirectoryOf(languageRecord_), session_.programDir,
                                   BbsTextDirectory(session_)};
    struct Emulation {
      std::string_view name;
      bool avatar;
      std::string_view extension;
    };
    constexpr std::array<Emulation, 2> kEmulations{{
        {"ANSI", false, ".ANS"},
        {"AVATAR", true, ".AVT"},
    }};
    for (const Emulation& emulation : kEmulations) {
      const std::string what = "menu for " + std::string(emulation.name);
      const std::string own = std::string(kMenuName) + std::string(emulation.extension);
      std::optional<std::string> shown;
      for (const std::string& candidate :
           DisplayFileCandidates(std::string(kMenuName), true, emulation.avatar, places)) {
        // The first candidate that opens is taken. One that is there but refused is passed over
        // like a missing one, and the search goes on to the next place.
        if (files_.open(candidate, Access::kRead, Sharing::kDenyWrite).ok()) {
          shown = candidate;
          break;
        }
      }
      if (!shown) {
        add(what, session_.programDir + own, FileState::kMissing);
        warn("no menu file for " + std::string(emulation.name) +
             " callers: the door shows them an empty menu");
        continue;
      }
      CheckedFile& line = add(what, *shown, FileState::kFound);
      // A candidate may be of the other kind: if AVATAR callers would get vorn.ANS, its tail
      // differs from ".AVT" and the warning names the file they get.
      if (!SameExtension(*shown, emulation.extension)) {
        warn("no " + own + " for " + std::string(emulation.name) + " callers: they get " +
             ShownPath(line.path));
      }
    }
  }

  const DosFiles& files_;
  const Environment& environment_;
  const BoardChoice& board_;
  DropFilePlan plan_;
  DoorSession session_;
  StatsConfig config_;
  // All zeros until checkLanguage puts the chosen record here, which has to happen before
  // checkMenus runs.
  LanguageRecordImage languageRecord_{};
  bool settingsRead_ = false;
  // Lines stay where they are while more are added: steps keep pointers to them.
  std::deque<CheckedFile> lines_;
  // Warnings and errors go in here directly as the steps find them; the files are added only at
  // the end of run().
  BoardCheck check_;
};

// The return after the switch serves only a value outside the enumeration. A new state needs its
// case here, or its line shows no state at all.
std::string_view StateText(FileState state) {
  switch (state) {
    case FileState::kFound:
      return "found";
    case FileState::kMissing:
      return "missing";
    case FileState::kUnreadable:
      return "unreadable";
    case FileState::kLocked:
      return "locked";
    case FileState::kTooShort:
      return "too short";
    case FileState::kReadOnly:
      return "read-only";
    case FileState::kNotRead:
      return "not read";
  }
  return "";
}

}  // namespace

// The states themselves do not count: a missing log that the door creates has no stop and leaves
// the answer true, while one stop or one error makes it false.
bool BoardCheck::doorWouldRun() const {
  if (!errors.empty()) return false;
  for (const CheckedFile& file : files) {
    if (file.stop) return false;
  }
  return true;
}

// The Checker lives only for this call, so the arguments it refers to need to last no longer than
// that, and the result is moved out of it.
BoardCheck CheckBoard(const DosFiles& files, const Environment& environment,
                      const std::string& programDir, const BoardChoice& board,
                      const std::optional<std::string>& dropFileOption) {
  return Checker(files, environment, programDir, board, dropFileOption).run();
}

std::string FormatBoardCheck(const BoardCheck& check) {
  std::string text;
  for (const CheckedFile& file : check.files) {
    std::string what = file.what;
    // Pads to 22 columns but never cuts: "log" gets 19 spaces, while a longer text keeps its full
    // length and pushes its path to the right.
    what.resize(std::max(what.size(), kWhatWidth), ' ');
    text += what + " " + ShownPath(file.path) + "  " + std::string(StateText(file.state));
    if (!file.details.empty()) text += ": " + file.details;
    text += '\n';
  }
  for (const std::string& warning : check.warnings) text += "warning: " + warning + '\n';
  // A second pass over the files puts the stops after the warnings and next to the errors, so that
  // what keeps the door from running stands together just above the verdict.
  for (const CheckedFile& file : check.files) {
    if (file.stop) text += "error: " + file.what + ": " + *file.stop + '\n';
  }
  for (const std::string& error : check.errors) text += "error: " + error + '\n';
  text += check.doorWouldRun() ? "The door would start and show its screens.\n"
                               : "The door would not start or not show its screens.\n";
  return text;
}

}  // namespace vorn
