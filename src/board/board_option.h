// The --board=KIND:DIR option of the door, vorn-check and vorn-report: the
// host's kind (ra, synchronet, enigma, mystic) and its install directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/board_choice.h"
#include "platform/command_line.h"

namespace vorn {

inline constexpr std::string_view kBoardOption = "--board=";

// The option as each program's --help lists it.
inline constexpr OptionSpec kBoardOptionSpec{
    "--board", "KIND:DIR",
    "the host's kind (ra, synchronet, enigma, mystic) and its install directory; ra alone, the "
    "default, finds RemoteAccess's files by RA and the current directory"};

// The kind's name as the option spells it.
std::string_view BoardKindName(BoardKind kind);

// The option's value, "KIND:DIR" ("ra" alone for RemoteAccess, whose files
// are found by its own rules). On a fault, nothing and the reason in error.
std::optional<BoardChoice> ParseBoardValue(std::string_view value, std::string& error);

// Takes every --board= argument after the first (the program's path) out of
// the list into choice, so the door's first-parameter switches see the rest
// as before. Answers the reason it was refused, or nothing.
std::optional<std::string> TakeBoardOption(std::vector<std::string>& arguments,
                                           BoardChoice& choice);

}  // namespace vorn
