// Text from the BBS's files made safe for the sysop's terminal: nothing a
// drop file or a configuration holds can reach the terminal as a control
// code or an escape sequence.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// CP437 text (a name from the BBS's files) as UTF-8: each character as its
// glyph, each control byte (0 to 31, and 127) as \xNN.
std::string ShownCp437(std::string_view text);

// A host path as UTF-8: valid UTF-8 as it is, except that C0 and C1 control
// characters and DEL are written as \xNN (each byte of their encoding), as is
// every byte that is not part of a valid UTF-8 character.
std::string ShownPath(std::string_view path);

}  // namespace vorn
