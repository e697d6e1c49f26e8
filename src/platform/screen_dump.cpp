// The definitions of what screen_dump.h declares.
#include "platform/screen_dump.h"

#include <fcntl.h>

#include <array>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/text_screen.h"

namespace vorn {

namespace {

// The 16 colours of the VGA text palette, by PC colour number.
constexpr std::array<const char*, 16> kVgaColour{
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool EndsWithHtml(const std::string& path) {
  constexpr std::string_view kSuffix = ".html";
  // Must come before the loop: the sizes are unsigned, so for a shorter path the subtraction below
  // would wrap and index far outside the string.
  if (path.size() < kSuffix.size()) return false;
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    char ch = path[path.size() - kSuffix.size() + i];
    // Folds ASCII letters only, whatever the locale, so "DUMP.HTML" matches too.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != kSuffix[i]) return false;
  }
  return true;
}

// The four characters with a meaning in HTML become entities, so that screen text cannot open a
// tag inside the page; the rest is converted as in the text dump.
void AppendEscaped(std::string& out, std::uint8_t character) {
  switch (character) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    default:
      out += Cp437ToUtf8(character);
  }
}

// Splits the attribute into blink (bit 7), background (bits 4 to 6) and foreground (bits 0 to 3).
// 0x9E gives the blink class, colour 14 (#FFFF55) on background 1 (#0000AA).
void AppendSpanStart(std::string& out, std::uint8_t attribute) {
  out += "<span";
  if (attribute & 0x80) out += " class=\"blink\"";
  out += " style=\"color:";
  out += kVgaColour[attribute & 0x0F];
  out += ";background-color:";
  // Bit 7 is masked off because it already means blink, which leaves the backgrounds the first
  // eight colours.
  out += kVgaColour[(attribute >> 4) & 0x07];
  out += "\">";
}

}  // namespace

std::string ScreenDumpText(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      out += Cp437ToUtf8(screen.cell(column, row).character);
    out += '\n';
  }
  out += '\n';
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const std::uint8_t attribute = screen.cell(column, row).attribute;
      // High digit first, so background and blink come before the foreground: 0x1F is written as
      // "1F".
      out += kHexDigits[attribute >> 4];
      out += kHexDigits[attribute & 0x0F];
    }
    out += '\n';
  }
  return out;
}

// Puts neighbouring cells of equal attribute into one span, so a row in a single colour needs one
// span instead of one per cell.
std::string ScreenDumpHtml(const TextScreen& screen) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>VORN screen</title>\n<style>\n"
      "pre{font-family:\"DejaVu Sans Mono\",\"Consolas\",monospace;line-height:1.15;"
      "background-color:#000000;display:inline-block;margin:0;padding:4px}\n"
      "@keyframes blink{50%{color:transparent}}\n"
      ".blink{animation:blink 1s step-end infinite}\n"
      "</style></head>\n<body><pre>";
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    int column = 1;
    while (column <= TextScreen::kColumns) {
      const std::uint8_t attribute = screen.cell(column, row).attribute;
      AppendSpanStart(out, attribute);
      // The first test compares a cell with its own attribute, so each pass takes at least one
      // cell and the outer loop is sure to end. The column check comes first to keep cell() within
      // the row.
      while (column <= TextScreen::kColumns && screen.cell(column, row).attribute == attribute) {
        AppendEscaped(out, screen.cell(column, row).character);
        ++column;
      }
      out += "</span>";
    }
    // Inside <pre> this newline is the row break; the row's last span is closed by now, so no run
    // crosses rows.
    out += '\n';
  }
  out += "</pre></body></html>\n";
  return out;
}

// Written last of all, after the line went back to the BBS: a FIFO or a
// device in the dump's place is refused like any open, so the door cannot
// hang at its very end.
bool WriteScreenDump(const TextScreen& screen, const std::string& path) {
  const int descriptor = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) return false;
  DosFile file(descriptor);
  // The whole dump is built in memory before it is handed to the file in one write.
  return file.write(EndsWithHtml(path) ? ScreenDumpHtml(screen) : ScreenDumpText(screen));
}

}  // namespace vorn
