// The BBS's language texts: LANGUAGE.RA picks the caller's .RAL file, GetText
// fetches a text by number, and a built-in table stands in for every text the
// file does not give.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

class Door;

void SelectLanguage(Door& door);
bool LoadLanguageRecord(Door& door, std::uint8_t number);
std::string GetText(Door& door, std::uint16_t number);
void CloseLanguage(Door& door);
// The built-in text for a number; "" when the table has none.
std::string DefaultText(std::uint16_t number);

}  // namespace vorn
