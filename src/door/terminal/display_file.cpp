// Display files: the form that suits the caller's emulation, looked for in
// the language's display directory, the program directory, the current
// directory and the BBS's text directory, in that order.
//
// Two departures from the old door, both so that a display leaves nothing
// behind: a caller who answers "no" at a page prompt also ends the abort-key
// watch (it used to stay on, dropping later output at the next such key), and
// the result of a display stopped by an abort key stays that key even when
// others were typed after it.
#include "door/terminal/display_file.h"

#include <optional>
#include <span>
#include <string>

#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

// The file is shown in pieces of this size, between which the abort keys
// are looked at; it is read in far larger blocks (BlockReader).
constexpr std::size_t kPieceSize = 128;
constexpr std::size_t kAbortKeysCapacity = 255;
constexpr std::size_t kPromptCapacity = 80;
constexpr std::uint16_t kTextPagePrompt = 68;
constexpr std::uint16_t kFallbackScreenLength = 24;
constexpr std::uint8_t kLastColumn = 80;
constexpr std::size_t kPromptTextStart = 4;  // answer keys, a separator, then the prompt
constexpr std::uint8_t kCarriageReturn = 13;

std::optional<DosFile> OpenAsGiven(const Door& door, const std::string& name) {
  OpenResult opened = door.platform.files.open(name, Access::kRead, Sharing::kDenyWrite);
  if (!opened.ok()) return std::nullopt;
  return std::move(opened.file);
}

std::optional<DosFile> OpenDisplayFile(const Door& door, const std::string& name) {
  const DisplayFilePlaces places{DisplayDirectoryOf(door.language.LanguageRecord),
                                 door.session.programDir, BbsTextDirectory(door.session)};
  for (const std::string& candidate :
       DisplayFileCandidates(name, door.session.ansi, door.session.avatar, places)) {
    if (std::optional<DosFile> file = OpenAsGiven(door, candidate)) return file;
  }
  return std::nullopt;
}

}  // namespace

std::string BbsTextDirectory(const DoorSession& session) {
  return AddBackslash(
      session.configRa().str(config_ra::kDisplayDirectory, config_ra::kDirectoryCapacity));
}

std::vector<std::string> DisplayFileCandidates(const std::string& name, bool ansi, bool avatar,
                                               const DisplayFilePlaces& places) {
  if (name.find_first_of("\\/.") != std::string::npos) return {name};
  std::vector<std::string> candidates;
  const auto add = [&](bool condition, const std::string& path) {
    if (condition) candidates.push_back(path);
    return condition;
  };
  const std::string language = places.languageDirectory + name;
  const bool triedAvatar = add(avatar, language + ".AVT");
  const bool triedAnsi = add(ansi || triedAvatar, language + ".ANS");
  add((!ansi && !avatar) || triedAvatar || triedAnsi, language + ".ASC");
  for (const std::string& directory :
       {places.programDirectory, std::string(), places.textDirectory}) {
    add(avatar, directory + name + ".AVT");
    add(ansi, directory + name + ".ANS");
    add(true, directory + name + ".ASC");
  }
  add(true, name);
  return candidates;
}

namespace {

// The page prompt's three answer keys, upper-cased; a text too short to hold
// one leaves it unanswerable (Enter still continues).
struct PromptKeys {
  std::optional<std::uint8_t> yes, no, nonStop;
};

PromptKeys AnswerKeys(const std::string& prompt) {
  const auto key = [&](std::size_t index) -> std::optional<std::uint8_t> {
    if (index >= prompt.size()) return std::nullopt;
    return UpCaseChar(static_cast<std::uint8_t>(prompt[index]));
  };
  return PromptKeys{key(0), key(1), key(2)};
}

enum class PageAnswer { kYes, kNo, kNonStop };

PageAnswer AskPagePrompt(Door& door, const std::string& prompt) {
  const PromptKeys keys = AnswerKeys(prompt);
  if (prompt.size() > kPromptTextStart) Write(door, prompt.substr(kPromptTextStart));
  std::optional<PageAnswer> answer;
  while (!answer) {
    std::uint8_t key = UpCaseChar(GetKey(door));
    if (key == 0) GetKey(door);  // an extended key's scan code
    if (key == kCarriageReturn || key == keys.yes) {
      answer = PageAnswer::kYes;
    } else if (key == keys.no) {
      answer = PageAnswer::kNo;
    } else if (key == keys.nonStop) {
      answer = PageAnswer::kNonStop;
    }
  }
  if (prompt.size() > kPromptTextStart) {
    std::string rubOut;
    for (std::size_t i = kPromptTextStart; i < prompt.size(); ++i) rubOut += "\x08 \x08";
    Write(door, rubOut);
  }
  return *answer;
}

// Where the caller's screen is while a file is sent with pauses.
struct PageCursor {
  std::uint16_t row = 1;
  std::uint8_t column = 1;

  void advance(std::uint8_t byte) {
    if (column == kLastColumn) {
      ++row;
      column = 0;
      return;
    }
    switch (byte) {
      case 7:  // bell
        break;
      case 8:  // backspace
        if (column > 1) --column;
        break;
      case 10:  // line-feed
        ++row;
        break;
      case 12:  // form feed
        row = 0;
        column = 0;
        break;
      case 13:  // carriage return
        column = 1;
        break;
      default:
        ++column;
        break;
    }
  }
};

}  // namespace

void SetAbortKeys(Door& door, std::string_view keys) {
  door.output.abortKeys = Capped(keys, kAbortKeysCapacity);
  if (!door.session.localSession) DrainOutput(door);
}

bool AbortKeyPressed(Door& door) {
  const std::string& keys = door.output.abortKeys;
  if (keys.empty()) return PollInput(door);
  if (keys.front() == '\0') return true;
  if (!PollInput(door)) return false;
  const std::uint8_t key = GetKey(door);
  if (key == 0) {
    GetKey(door);
    return false;
  }
  if (keys.find(static_cast<char>(key)) == std::string::npos) return false;
  PutBackKey(door, key);
  return true;
}

std::uint8_t TakeAbortKey(Door& door) {
  while (!AbortKeyPressed(door)) ReleaseTimeSlice(door);
  const std::uint8_t key = GetKey(door);
  if (!door.session.localSession) PurgeOutput(door);
  door.output.abortKeys.clear();
  return key;
}

std::uint8_t DisplayFile(Door& door, std::string_view name, std::string_view abortKeys,
                         bool pause) {
  std::optional<DosFile> file = OpenDisplayFile(door, std::string(name));
  if (!file) return display_result::kNoFile;

  const std::string prompt = Capped(GetText(door, kTextPagePrompt), kPromptCapacity);
  SetAbortKeys(door, abortKeys);
  const bool watchKeys = !abortKeys.empty();
  std::uint16_t screenLength = door.session.screenLength();
  if (screenLength < 2) screenLength = kFallbackScreenLength;

  BlockReader reader(*file);
  std::string buffer;
  bool atEnd = false;
  PageCursor cursor;
  for (;;) {
    if ((atEnd && buffer.empty()) || (watchKeys && AbortKeyPressed(door))) break;
    if (buffer.empty()) {
      std::span<const std::uint8_t> block;
      const long count = reader.view(kPieceSize, block);
      if (count < 0) VORN_RUNTIME_ERROR(dos_error::kDiskRead);
      if (count == 0) {
        atEnd = true;
        continue;
      }
      const std::string_view piece(reinterpret_cast<const char*>(block.data()), block.size());
      if (!pause) {  // the piece is written where it was read into
        Write(door, piece);
        continue;
      }
      buffer.assign(piece);
    }
    if (!pause) {
      Write(door, buffer);
      buffer.clear();
      continue;
    }
    std::size_t walked = 0;
    while (walked < buffer.size() && cursor.row < screenLength) {
      cursor.advance(static_cast<std::uint8_t>(buffer[walked]));
      ++walked;
    }
    if (walked > 0) {
      Write(door, std::string_view(buffer).substr(0, walked));
      buffer.erase(0, walked);
    }
    if (cursor.row == screenLength) {
      switch (AskPagePrompt(door, prompt)) {
        case PageAnswer::kYes:
          cursor.row = 1;
          break;
        case PageAnswer::kNonStop:
          pause = false;
          break;
        case PageAnswer::kNo:
          SetAbortKeys(door, "");
          return display_result::kStopped;
      }
    }
  }
  file.reset();

  std::uint8_t result = 0;
  bool taken = false;
  if (watchKeys && AbortKeyPressed(door)) {
    result = TakeAbortKey(door);
    taken = true;
  }
  // Let the caller's terminal catch up; an abort key ends the wait.
  DrainOutput(door, [&] {
    if (watchKeys && !taken) return AbortKeyPressed(door);
    PollInput(door);
    return false;
  });
  if (!taken && AbortKeyPressed(door)) result = TakeAbortKey(door);
  SetAbortKeys(door, "");
  FlushInput(door);
  return result;
}

}  // namespace vorn
