// The ^F (user) and ^K (system) text macros: the text for a code character.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

class Door;

std::string SystemInformationMacro(Door& door, std::uint8_t code);
std::string UserInformationMacro(Door& door, std::uint8_t code);

}  // namespace vorn
