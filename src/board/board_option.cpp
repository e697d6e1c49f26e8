// The definitions of what board_option.h declares.
#include "board/board_option.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "board/board_sources.h"

namespace vorn {

namespace {

struct KindName {
  std::string_view name;
  BoardKind kind;
};

// Read in both directions: ParseBoardValue looks a kind up by name, BoardKindName a name by kind.
// A new kind needs a row here, a larger array count and its name in the "unknown board kind" text,
// which is written out by hand.
constexpr std::array<KindName, 4> kKindNames{{
    {"ra", BoardKind::kRemoteAccess},
    {"synchronet", BoardKind::kSynchronet},
    {"enigma", BoardKind::kEnigma},
    {"mystic", BoardKind::kMystic},
}};

// The four-iterator std::equal also compares lengths, so "my" does not match "mystic". The casts
// matter because std::tolower is undefined for a negative char.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view BoardKindName(BoardKind kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "ra";
}

std::optional<BoardChoice> ParseBoardValue(std::string_view value, std::string& error) {
  // Only the first colon splits: "mystic:/a:b" gives the kind "mystic" and the directory "/a:b".
  // Without a colon, substr up to npos takes the whole value as the kind.
  const std::size_t colon = value.find(':');
  const std::string_view kindText = value.substr(0, colon);
  const std::string_view directory =
      colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
  const auto found = std::find_if(kKindNames.begin(), kKindNames.end(), [&](const KindName& entry) {
    return SameLetters(entry.name, kindText);
  });
  if (found == kKindNames.end()) {
    error = "--board: unknown board kind \"" + std::string(kindText) +
            "\" (ra, synchronet, enigma or mystic)";
    return std::nullopt;
  }
  BoardChoice choice;
  choice.kind = found->kind;
  if (choice.kind == BoardKind::kRemoteAccess) {
    // An empty directory passes, so "ra:" means the same as "ra".
    if (!directory.empty()) {
      error =
          "--board: ra takes no directory (RemoteAccess's files are found through CONFIG.RA "
          "and RA)";
      return std::nullopt;
    }
    return choice;
  }
  if (directory.empty()) {
    error = "--board: " + std::string(found->name) + " needs the host's install directory (" +
            std::string(found->name) + ":DIR)";
    return std::nullopt;
  }
  if (!BoardKindReadable(choice.kind)) {
    error = "--board: " + std::string(found->name) + " boards cannot be read by this build yet";
    return std::nullopt;
  }
  choice.directory = std::string(directory);
  // back() needs a non-empty string, which the empty-directory refusal above guarantees. "/bbs"
  // becomes "/bbs/", while "/bbs/" stays as it is.
  if (choice.directory.back() != '/') choice.directory += '/';
  return choice;
}

std::optional<std::string> TakeBoardOption(std::vector<std::string>& arguments,
                                           BoardChoice& choice) {
  bool taken = false;
  // An empty list has no program path to skip, and stepping past its end would be undefined.
  for (auto argument = arguments.begin() + (arguments.empty() ? 0 : 1);
       argument != arguments.end();) {
    if (!argument->starts_with(kBoardOption)) {
      ++argument;
      continue;
    }
    if (taken) return "--board: given more than once";
    std::string error;
    const std::optional<BoardChoice> parsed =
        ParseBoardValue(std::string_view(*argument).substr(kBoardOption.size()), error);
    if (!parsed) return error;
    choice = *parsed;
    taken = true;
    // erase returns the element after the removed one, so this path must not advance the iterator
    // again.
    argument = arguments.erase(argument);
  }
  return std::nullopt;
}

}  // namespace vorn
