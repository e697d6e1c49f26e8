// The local screen written to a file for tests and for a sysop chasing a
// problem (VORN_SCREEN_DUMP).
#pragma once

#include <string>

namespace vorn {

class TextScreen;

// Writes the screen to `path`: 25 lines of text in UTF-8, a blank line and 25
// lines of 80 two-digit upper-case hex attributes; or, when the path ends in
// ".html" (any case), a self-contained web page showing it in colour.
// False when the file cannot be written, or is no regular file.
bool WriteScreenDump(const TextScreen& screen, const std::string& path);

// The two forms as text.
std::string ScreenDumpText(const TextScreen& screen);
std::string ScreenDumpHtml(const TextScreen& screen);

}  // namespace vorn
