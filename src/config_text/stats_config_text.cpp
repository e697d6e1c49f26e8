// The definitions of what stats_config_text.h declares.
#include "config_text/stats_config_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "app/screen_table.h"
#include "door/terminal/cp437_text.h"
#include "platform/cp437.h"

namespace vorn {

namespace {

namespace sc = stats_config;

// The kind decides both how a field is stored and how its value is written. Switches, texts and
// keys share one storage form, a length byte followed by the characters; colours are one 16-bit
// number, bounds a row of 16-bit or 32-bit numbers, and raw stretches plain bytes shown as hex.
enum class FieldKind { kSwitch, kText, kKey, kColour, kBounds16, kBounds32, kRaw };

struct Field {
  std::string_view key;
  FieldKind kind;
  // Counted from the start of the record. For a string this is its length byte, so the characters
  // begin one byte further on.
  std::size_t offset;
  // Colours carry 0 here, because neither AppendField nor ApplyValue reads it for them.
  std::size_t capacity;  // characters of a string, values of bounds, bytes of a raw stretch
  std::string_view comment;
};

// The heading is written after a single "# ", so it has to stay on one line; a line break in it
// would make the rest read as a setting.
struct Group {
  std::string_view heading;
  std::vector<Field> fields;
};

// The record in the order the text shows it.
const std::vector<Group>& Layout() {
  // Built on the first call and never changed after that. FindTarget hands out pointers to these
  // fields and ValueLines uses them as map keys, so the vectors must not be rebuilt or grown once
  // the function has returned.
  static const std::vector<Group> groups = [] {
    std::vector<Group> layout;
    layout.push_back({"Switches: on when \"Y\" or \"y\", off for anything else",
                      {{"sex_split", FieldKind::kSwitch, sc::kSexSplit, 1,
                        "the male / female / unknown split on the general statistics"},
                       {"mail_history", FieldKind::kSwitch, sc::kMailHistory, 1,
                        "the inbound and outbound mail-history screens"},
                       {"show_handles", FieldKind::kSwitch, sc::kShowHandles, 1,
                        "the last-callers list shows handles instead of names"}}});
    layout.push_back({"Paths (DOS names are fine: VORN_DRIVES maps drive letters)",
                      {{"bbs_system_dir", FieldKind::kText, sc::kBbsSystemDir, sc::kPathCapacity,
                        "directory of LASTCALL.BBS, ending in its separator"},
                       {"inbound_history", FieldKind::kText, sc::kInboundHistoryPath,
                        sc::kPathCapacity, "the mailer's inbound history file"},
                       {"outbound_history", FieldKind::kText, sc::kOutboundHistoryPath,
                        sc::kPathCapacity, "the mailer's outbound history file"}}});
    layout.push_back({"Last callers",
                      {{"local_speed_text", FieldKind::kText, sc::kLocalSpeedText,
                        sc::kPathCapacity, "shown as the speed of a local call"}}});
    // Built apart from the other groups because its entries come from kScreenRows, so a screen
    // added to that table gets its key line here too.
    Group menu{
        "Menu keys, in the order the menu tests them (a lower-case key answers both "
        "cases); a key pressed runs one screen or quits, never two of these",
        {}};
    for (std::size_t entry = 0; entry < kScreenRows.size(); ++entry) {
      const ScreenRow& row = kScreenRows[entry];
      // Entry n has its key string at kMenuKeys + n x kKeySize. DefaultStatsConfig computes the
      // same place, so the two must change together.
      menu.fields.push_back(
          {row.keyName, FieldKind::kKey, sc::kMenuKeys + sc::kKeySize * entry, 1, row.description});
    }
    menu.fields.push_back({"quit_key", FieldKind::kKey, sc::kQuitKey, 1, "leaves the menu"});
    layout.push_back(std::move(menu));
    layout.push_back({"Colours: PC text attributes, foreground + 16 x background (+128 blinks)",
                      {{"separator_colour", FieldKind::kColour, sc::kSeparatorColour, 0, ""},
                       {"heading_colour", FieldKind::kColour, sc::kHeadingColour, 0, ""},
                       {"line_colour", FieldKind::kColour, sc::kLineColour, 0, ""},
                       {"highlight_colour", FieldKind::kColour, sc::kHighlightColour, 0, ""},
                       {"label_colour", FieldKind::kColour, sc::kLabelColour, 0, ""},
                       {"value_colour", FieldKind::kColour, sc::kValueColour, 0, ""},
                       {"new_caller_colour", FieldKind::kColour, sc::kNewCallerColour, 0, ""},
                       {"prompt_colour", FieldKind::kColour, sc::kPromptColour, 0, ""},
                       {"progress_colour", FieldKind::kColour, sc::kProgressColour, 0, ""}}});
    layout.push_back(
        {"Range bounds, rows 1 to 11 (row 11 counts its lower bound or more); the range files "
         "message.cfg, caller.cfg and download.cfg overwrite them at every start",
         {{"message_low", FieldKind::kBounds16, sc::kMessageLow, sc::kRangeRows, ""},
          {"message_high", FieldKind::kBounds16, sc::kMessageHigh, sc::kRangeRows, ""},
          {"call_low", FieldKind::kBounds16, sc::kCallLow, sc::kRangeRows, ""},
          {"call_high", FieldKind::kBounds16, sc::kCallHigh, sc::kRangeRows, ""},
          {"kilobyte_low", FieldKind::kBounds32, sc::kKilobyteLow, sc::kRangeRows, ""},
          {"kilobyte_high", FieldKind::kBounds32, sc::kKilobyteHigh, sc::kRangeRows, ""}}});
    Group excluded{"User names left out of every statistic (exact, case counts)", {}};
    // The keys are spelled out because a Field only views its key: a string put together inside
    // the loop would be gone by the time the layout is used, while literals last.
    constexpr std::array<std::string_view, sc::kExcludedNameCount> excludedKeys{
        "excluded.1", "excluded.2", "excluded.3", "excluded.4", "excluded.5",
        "excluded.6", "excluded.7", "excluded.8", "excluded.9", "excluded.10"};
    for (std::size_t index = 0; index < sc::kExcludedNameCount; ++index) {
      // The size of a name slot includes its length byte, hence one character less for the
      // capacity.
      excluded.fields.push_back({excludedKeys[index], FieldKind::kText,
                                 sc::kExcludedNames + sc::kExcludedNameSize * index,
                                 sc::kExcludedNameSize - 1, ""});
    }
    layout.push_back(std::move(excluded));
    layout.push_back(
        {"Stretches the door does not use, kept as they are (hex)",
         {{"unused.258", FieldKind::kRaw, sc::kUnusedFirst, sc::kUnusedFirstSize, ""},
          {"unused.1566", FieldKind::kRaw, sc::kUnusedSecond, sc::kUnusedSecondSize, ""}}});
    return layout;
  }();
  return groups;
}

// Each line opens with "#", so StatsConfigFromText reduces it to an empty line and the quotes and
// equals signs in it do no harm when the text is read back.
constexpr std::string_view kTextHeader =
    "# vorn.cfg, the settings of the VORN statistics door\n"
    "#\n"
    "# One \"key = value\" a line; a \"#\" outside double quotes starts a comment.\n"
    "# Text in double quotes is UTF-8, stored in code page 437 (the PC's character\n"
    "# set): a character it lacks is refused. Every character stands for itself,\n"
    "# a backslash too, so a DOS path is typed as it is: \"C:\\RA\\\".\n"
    "# The one escape is \\xNN, the code-page-437 byte of hex value NN; it writes a\n"
    "# double quote (\\x22), a control byte (\\x00 to \\x1F, \\x7F), the blank \\xFF,\n"
    "# and a backslash that is followed by x and two hex digits (\\x5C).\n"
    "# \"vorn-config build\" needs every key but the unused stretches; with\n"
    "# --base vorn.cfg the keys left out keep that record's values.\n";

// In the order of the PC attribute's colour numbers, so the number is the index. A background has
// three bits and reaches only the first eight names.
constexpr std::array<std::string_view, 16> kColourNames{
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// Splits the attribute into its bits: 31 is 0x1F, foreground 15 and background 1, so "white on
// blue"; 159 is the same with bit 7 set and adds ", blinking". Callers pass 0 to 255 only.
std::string ColourName(int value) {
  const int foreground = value & 0x0F;
  const int background = (value >> 4) & 0x07;
  std::string name = std::string(kColourNames[static_cast<std::size_t>(foreground)]) + " on " +
                     std::string(kColourNames[static_cast<std::size_t>(background)]);
  if ((value & 0x80) != 0) name += ", blinking";
  return name;
}

// Only zeros at the end are dropped, those before another byte stay: 00 41 00 gives "0041". A
// stretch of nothing but zeros gives an empty string, which AppendString takes as a sign to write
// no line.
std::string Hex(std::span<const std::uint8_t> bytes) {
  std::size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == 0) --length;  // trailing zeros are implied
  std::string text;
  char pair[3];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

// Takes both cases, though Hex writes upper case only. The -1 for any other character is what
// callers test for with "< 0".
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Inside quotes a backslash is a character like any other, so a DOS path is
// typed as it is; only a backslash, "x" and two hex digits is read as the
// byte they give.
bool EscapeAt(std::string_view text, std::size_t at) {
  // The size test comes first, so the three reads after it stay inside the text. In "C:\xray" the
  // "r" is no hex digit, so that backslash stays a plain character.
  return at + 3 < text.size() && text[at] == '\\' && text[at + 1] == 'x' &&
         HexDigit(text[at + 2]) >= 0 && HexDigit(text[at + 3]) >= 0;
}

std::string Escape(std::uint8_t byte) {
  // Room for the backslash, the "x", two digits and the closing zero that snprintf writes.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  return escape;
}

// CP437 text as the UTF-8 of its glyphs, in double quotes. Escaped are the
// control bytes (their glyphs would read back as other characters), 0xFF
// (a blank no reader can see), the double quote, and a backslash that
// would otherwise start an escape; each reads back as the same byte.
std::string Quoted(std::string_view text) {
  constexpr std::uint8_t kDelete = 0x7F, kNonBreakingBlank = 0xFF;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    // The four characters \x41 in a stored text are written \x5Cx41: only the backslash is
    // escaped, and the "x41" behind it reads back as plain characters. The test has to match the
    // one ParseQuoted makes, or a text would not come back as the same bytes.
    if (ch < 0x20 || ch == kDelete || ch == kNonBreakingBlank || ch == '"' || EscapeAt(text, i)) {
      quoted += Escape(ch);
    } else if (ch < 0x80) {
      quoted += text[i];
    } else {
      quoted += Cp437ToUtf8(ch);
    }
  }
  return quoted + "\"";
}

// The comment can follow on the same line because Quoted leaves no bare double quote inside a
// value, so StripComment finds the "#" outside the quotes.
void AppendLine(std::string& text, std::string_view key, const std::string& value,
                std::string_view comment) {
  text += std::string(key) + " = " + value;
  if (!comment.empty()) text += "  # " + std::string(comment);
  text += "\n";
}

// Writes a string field so that its odd bytes survive too. The characters the length byte covers
// become the quoted value, and two extra lines appear only when needed: ".length" and ".rest".
// With a capacity of 5 and the bytes 02 41 42 43 00 00, the lines are key = "AB" and key.rest =
// 43.
void AppendString(std::string& text, const StatsConfig& config, const Field& field) {
  const ConstByteView view = config.view();
  const std::size_t storedLength = view.u8(field.offset);
  // The length byte can claim up to 255 characters, more than the field has; without the limit the
  // read would run on into the next field.
  const std::size_t shown = std::min(storedLength, field.capacity);
  AppendLine(text, field.key, Quoted(view.chars(field.offset + 1, shown)), field.comment);
  // The quoted text alone would read back with a length equal to its capacity at most, so the
  // larger number needs a line of its own.
  if (storedLength > field.capacity) {
    AppendLine(text, std::string(field.key) + ".length", std::to_string(storedLength), "");
  }
  // Starts behind the length byte and the shown characters and ends with the field. When the text
  // fills the field the stretch is empty and no line is written.
  const auto rest = view.bytes().subspan(field.offset + 1 + shown, field.capacity - shown);
  const std::string restHex = Hex(rest);
  if (!restHex.empty()) AppendLine(text, std::string(field.key) + ".rest", restHex, "");
}

void AppendField(std::string& text, const StatsConfig& config, const Field& field) {
  const ConstByteView view = config.view();
  switch (field.kind) {
    case FieldKind::kSwitch:
    case FieldKind::kText:
    case FieldKind::kKey:
      AppendString(text, config, field);
      return;
    case FieldKind::kColour: {
      const int value = view.i16(field.offset);
      // A number outside 0 to 255 is no attribute that can be named, so it is written without a
      // comment. The range test also guards ColourName's indexing from negative values.
      AppendLine(text, field.key, std::to_string(value),
                 value >= 0 && value <= 255 ? ColourName(value) : "");
      return;
    }
    case FieldKind::kBounds16:
    case FieldKind::kBounds32: {
      std::string values;
      for (std::size_t row = 0; row < field.capacity; ++row) {
        if (row > 0) values += " ";
        // Rows lie back to back, two bytes apart for the 16-bit bounds and four for the 32-bit
        // ones. ApplyValue writes them with the same steps.
        values += field.kind == FieldKind::kBounds16
                      ? std::to_string(view.i16(field.offset + 2 * row))
                      : std::to_string(view.i32(field.offset + 4 * row));
      }
      AppendLine(text, field.key, values, "");
      return;
    }
    case FieldKind::kRaw:
      AppendLine(text, field.key, Hex(view.bytes().subspan(field.offset, field.capacity)), "");
      return;
  }
}

// What a line of the text gives: the field, and which part of it.
enum class Part { kValue, kLength, kRest };
// Points into the fields Layout owns, so it stays valid and is never freed. A null field means the
// key is unknown.
struct Target {
  const Field* field = nullptr;
  Part part = Part::kValue;
};

// Cuts a known suffix off the key and then looks for a field under either name. "quit_key.rest"
// finds quit_key with kRest, while "line_colour.length" finds nothing, because only string fields
// have parts.
Target FindTarget(std::string_view key) {
  Part part = Part::kValue;
  std::string_view base = key;
  for (const auto& [suffix, kind] : std::array<std::pair<std::string_view, Part>, 2>{
           {{".length", Part::kLength}, {".rest", Part::kRest}}}) {
    // The key has to be longer than the suffix, so ".rest" alone is not taken as a part of a field
    // with an empty name.
    if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix) {
      base = key.substr(0, key.size() - suffix.size());
      part = kind;
    }
  }
  for (const auto& group : Layout()) {
    for (const auto& field : group.fields) {
      // The full key is compared before the shortened one, so a field whose own name ended in a
      // suffix would still be found as itself.
      if (field.key == key) return {&field, Part::kValue};
      const bool isString = field.kind == FieldKind::kSwitch || field.kind == FieldKind::kText ||
                            field.kind == FieldKind::kKey;
      if (isString && part != Part::kValue && field.key == base) return {&field, part};
    }
  }
  return {};
}

// Two digits a byte with nothing between them: "0041" gives 00 and 41. An empty text is valid and
// gives no bytes. After a failure the bytes read so far remain in the vector, so a caller must not
// use it then.
bool ParseHex(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& reason) {
  if (text.size() % 2 != 0) {
    reason = "hex needs two digits a byte";
    return false;
  }
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) {
      reason = "not a hex digit in \"" + std::string(text.substr(i, 2)) + "\"";
      return false;
    }
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

std::string CodePoint(char32_t code) {
  // Fits "U+", the eight hex digits a 32-bit value can take, and the closing zero. At least four
  // digits are written, as in U+20AC.
  char name[12];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

// Why a character of the text has no place in a CP437 string.
std::string NotInCodePage(std::string_view character, char32_t code) {
  std::string reason = "\"" + std::string(character) + "\" (" + CodePoint(code) + ")";
  // Asked after Cp437ByteOf gave no byte. Glyphs of control bytes get their own message, since
  // they can be stored, but only through the escape that Quoted writes for them.
  for (std::size_t byte = 0; byte < 0x80; ++byte) {
    if (kCp437ToUnicode[byte] == code) {
      return reason + " is the glyph of the control byte " +
             Escape(static_cast<std::uint8_t>(byte)) + ", which is written so";
    }
  }
  return reason + " is not in code page 437";
}

// A quoted value of the text, UTF-8, as the CP437 bytes it stands for.
bool ParseQuoted(std::string_view text, std::string& value, std::string& reason) {
  // The size test also catches a lone double quote, which would otherwise count as both the
  // opening and the closing one and make the length below wrap around.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
    reason = "a text value is written in double quotes";
    return false;
  }
  text = text.substr(1, text.size() - 2);
  std::size_t i = 0;
  while (i < text.size()) {
    // Both outer quotes are gone by now, so one found here lies inside the value, as in "a" "b".
    if (text[i] == '"') {
      reason = "a double quote inside a text is written \\x22";
      return false;
    }
    // Has to come before the plain-character case, which would take the backslash by itself and
    // store the escape as four characters.
    if (EscapeAt(text, i)) {
      value += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 4;
      continue;
    }
    // ASCII is the same in UTF-8 and code page 437, so the byte is stored unchanged; a backslash
    // that opens no escape goes this way.
    if (static_cast<std::uint8_t>(text[i]) < 0x80) {
      value += text[i++];
      continue;
    }
    // From here the byte begins a longer character or is broken UTF-8. Decoding starts at the
    // current byte, and the position moves on by the whole character once its single code-page
    // byte is stored.
    const Utf8Character character = DecodeUtf8(text.substr(i));
    if (character.length == 0) {
      reason = "byte " + Escape(static_cast<std::uint8_t>(text[i])) +
               " is not UTF-8 (save the text as UTF-8; a code-page-437 byte is written \\xNN)";
      return false;
    }
    const auto byte = Cp437ByteOf(character.code);
    if (!byte) {
      reason = NotInCodePage(text.substr(i, character.length), character.code);
      return false;
    }
    value += static_cast<char>(*byte);
    i += character.length;
  }
  return true;
}

// Both limits are inclusive. They are 64-bit so that one function serves bytes, 16-bit and 32-bit
// fields, yet the number itself is read as 32 bits. On failure value is left alone and reason says
// why.
bool ParseNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value,
                 std::string& reason) {
  std::int32_t parsed = 0;
  if (text.empty() || !ParseInteger(text, parsed)) {
    reason.assign("\"").append(text).append("\" is not a whole number");
    return false;
  }
  if (parsed < low || parsed > high) {
    reason = std::to_string(parsed) + " is outside " + std::to_string(low) + " to " +
             std::to_string(high);
    return false;
  }
  value = parsed;
  return true;
}

// The value part without a trailing comment: a '#' outside double quotes.
std::string_view StripComment(std::string_view line) {
  // Each double quote flips the state, and a backslash before one does not matter: in "C:\RA\" #
  // dir the quote after the last backslash closes the text and the comment is cut. With a quote
  // left open, a later "#" stays in the value.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// The carriage return is removed at the end only, which lets lines ending in CR LF be read like
// those ending in LF.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

void ClearBytes(ByteView view, std::size_t offset, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) view.setU8(offset + i, 0);
}

// Writes one line's value into the record. Each case parses and checks the whole value before its
// first write, so a refused line leaves the record as it was and only fills in reason. For a
// ".rest" the result depends on the length byte already in the record, which is why the caller
// holds these lines back.
bool ApplyValue(StatsConfig& config, const Target& target, std::string_view value,
                std::string& reason) {
  const Field& field = *target.field;
  ByteView view = config.view();
  if (target.part == Part::kLength) {
    std::int64_t length = 0;
    // Takes any value a byte can hold, beyond the field's capacity too, since AppendString writes
    // such lengths and they must read back.
    if (!ParseNumber(value, 0, 255, length, reason)) return false;
    view.setU8(field.offset, static_cast<std::uint8_t>(length));
    return true;
  }
  if (target.part == Part::kRest) {
    std::vector<std::uint8_t> bytes;
    if (!ParseHex(value, bytes, reason)) return false;
    // The same limit as in AppendString, so the bytes return to where they were taken from. A
    // length at or above the capacity leaves no room, and even one byte is then refused.
    const std::size_t shown = std::min<std::size_t>(view.u8(field.offset), field.capacity);
    if (bytes.size() > field.capacity - shown) {
      reason = "more bytes than the field holds behind its text";
      return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
      view.setU8(field.offset + 1 + shown + i, bytes[i]);
    return true;
  }
  switch (field.kind) {
    case FieldKind::kSwitch:
    case FieldKind::kKey:
    case FieldKind::kText: {
      std::string text;
      if (!ParseQuoted(value, text, reason)) return false;
      // Counted after the conversion, in stored bytes: an "é" is two bytes in the UTF-8 text but
      // one character here.
      if (text.size() > field.capacity) {
        reason = field.capacity == 1
                     ? "a key or switch is one character"
                     : "longer than " + std::to_string(field.capacity) + " characters";
        return false;
      }
      // A text given is the whole field: nothing of a base's text stays
      // behind it.
      ClearBytes(view, field.offset, 1 + field.capacity);
      view.setStr(field.offset, field.capacity, text);
      return true;
    }
    case FieldKind::kColour: {
      std::int64_t colour = 0;
      if (!ParseNumber(value, 0, 255, colour, reason)) return false;
      view.setI16(field.offset, static_cast<std::int16_t>(colour));
      return true;
    }
    case FieldKind::kBounds16:
    case FieldKind::kBounds32: {
      const bool wide = field.kind == FieldKind::kBounds32;
      std::vector<std::int64_t> values;
      std::size_t position = 0;
      while (position < value.size()) {
        while (position < value.size() && value[position] == ' ') ++position;
        // Without another blank find returns npos, which the minimum turns into the end of the
        // value, so the last number is read like the others.
        const std::size_t end = std::min(value.find(' ', position), value.size());
        if (end == position) break;
        std::int64_t number = 0;
        // The limits follow the width the number will be stored in, so the casts below cannot
        // change it: 40000 is refused for a 16-bit bound and accepted for a 32-bit one.
        if (!ParseNumber(value.substr(position, end - position),
                         wide ? std::numeric_limits<std::int32_t>::min() : -32768,
                         wide ? std::numeric_limits<std::int32_t>::max() : 32767, number, reason)) {
          return false;
        }
        values.push_back(number);
        position = end;
      }
      // One number too few or too many refuses the whole line; otherwise the rows after the gap
      // would silently take the wrong bounds.
      if (values.size() != field.capacity) {
        reason = "needs " + std::to_string(field.capacity) + " values, one a row";
        return false;
      }
      for (std::size_t row = 0; row < values.size(); ++row) {
        if (wide) {
          view.setI32(field.offset + 4 * row, static_cast<std::int32_t>(values[row]));
        } else {
          view.setI16(field.offset + 2 * row, static_cast<std::int16_t>(values[row]));
        }
      }
      return true;
    }
    case FieldKind::kRaw: {
      std::vector<std::uint8_t> bytes;
      if (!ParseHex(value, bytes, reason)) return false;
      if (bytes.size() > field.capacity) {
        reason = "more than " + std::to_string(field.capacity) + " bytes";
        return false;
      }
      // Hex leaves out zeros at the end, so the stretch is cleared first; a shorter value over a
      // base record would otherwise keep the base's last bytes.
      ClearBytes(view, field.offset, field.capacity);
      for (std::size_t i = 0; i < bytes.size(); ++i) view.setU8(field.offset + i, bytes[i]);
      return true;
    }
  }
  return false;
}

// Where each field's value came from: the line that gave it, kFromBase when
// the base record's bytes stayed, or none when it is missing or was refused.
constexpr int kFromBase = 0;
using ValueLines = std::map<const Field*, int>;

// Every field a text must give that it neither gave nor tried to give. The
// stretches the door does not use carry no setting and may be left out.
std::vector<std::string_view> MissingKeys(const ValueLines& given,
                                          const std::set<std::string, std::less<>>& seen) {
  std::vector<std::string_view> missing;
  for (const auto& group : Layout()) {
    for (const auto& field : group.fields) {
      // A refused line has its key in seen but not in given, and it already has an error of its
      // own. A ".rest" or ".length" line is in seen under its full name, so it does not count as
      // giving the text.
      if (field.kind != FieldKind::kRaw && !given.contains(&field) && !seen.contains(field.key)) {
        missing.push_back(field.key);
      }
    }
  }
  return missing;
}

// The caller passes a list with at least one key. One reads "lacks the key a", two read "lacks 2
// keys: a, b".
std::string MissingKeysReason(const std::vector<std::string_view>& missing) {
  std::string reason = missing.size() == 1 ? std::string("lacks the key ")
                                           : "lacks " + std::to_string(missing.size()) + " keys: ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) reason += ", ";
    reason += missing[i];
  }
  return reason;
}

// The keys a caller can press for a menu entry or the quit key, as the menu
// compares them: the stored character itself when the string is not empty,
// and its upper-case form in any case. A 0 is never a key of its own (it
// opens an extended key), so an entry left empty answers none.
std::vector<std::uint8_t> KeysPressedFor(ConstByteView view, const Field& field) {
  std::vector<std::uint8_t> keys;
  const std::uint8_t stored = view.u8(field.offset + 1);
  // A stored "q" gives q and Q, a stored "Q" only Q, and "1" only itself, because the second push
  // skips an upper-case form that is already there.
  if (view.u8(field.offset) != 0 && stored != 0) keys.push_back(stored);
  const std::uint8_t upper = UpCaseChar(stored);
  if (upper != 0 && (keys.empty() || keys.front() != upper)) keys.push_back(upper);
  return keys;
}

std::optional<std::uint8_t> SharedKey(const std::vector<std::uint8_t>& first,
                                      const std::vector<std::uint8_t>& second) {
  for (const std::uint8_t key : first) {
    if (std::find(second.begin(), second.end(), key) != second.end()) return key;
  }
  return std::nullopt;
}

// A key that runs two screens, or a screen and then leaves the menu, puts
// one of them out of the caller's reach on its own: each such pair is an
// error on the later line, naming the other.
void CheckMenuKeys(const StatsConfig& config, const ValueLines& given,
                   std::vector<ConfigTextError>& errors) {
  std::vector<const Field*> keyFields;
  for (const auto& group : Layout()) {
    for (const auto& field : group.fields) {
      // Keys that were refused or not given are left out, so their bytes in the record cause no
      // second error about a clash.
      if (field.kind == FieldKind::kKey && given.contains(&field)) keyFields.push_back(&field);
    }
  }
  for (std::size_t later = 1; later < keyFields.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const auto key = SharedKey(KeysPressedFor(config.view(), *keyFields[earlier]),
                                 KeysPressedFor(config.view(), *keyFields[later]));
      if (!key) continue;
      const Field* first = keyFields[earlier];
      const Field* second = keyFields[later];
      if (given.at(first) > given.at(second)) std::swap(first, second);
      const int firstLine = given.at(first);
      const int secondLine = given.at(second);
      std::string reason = std::string(second->key) + ": pressing " +
                           Quoted(std::string(1, static_cast<char>(*key))) + " would answer " +
                           std::string(first->key);
      // With the pair in order, a second line of 0 means the first is 0 as well: both come from
      // the base, and the error belongs to no line of the text.
      if (secondLine == kFromBase) {
        reason += " too; both are kept from the base record";
      } else if (firstLine == kFromBase) {
        reason += " too, kept from the base record";
      } else {
        reason += " on line " + std::to_string(firstLine) + " too";
      }
      errors.push_back({secondLine, reason});
      // One clash is enough for a key: if three entries share "a", the second and the third get
      // one error each instead of three errors in all.
      break;
    }
  }
}

}  // namespace

// Writes every field, in layout order, with a blank line before each group's heading. Empty
// strings and zeros are written too, so the text has all the keys that StatsConfigFromText asks
// for when it gets no base.
std::string StatsConfigToText(const StatsConfig& config) {
  std::string text(kTextHeader);
  for (const auto& group : Layout()) {
    text += "\n# " + std::string(group.heading) + "\n";
    for (const auto& field : group.fields) AppendField(text, config, field);
  }
  return text;
}

// Starts from the base's values or a fresh record, applies the lines, then looks for keys not
// given and for menu keys that clash. It goes on after a bad line so that one run reports all it
// can find. New errors are added behind those already in the vector, and a record is returned only
// if there were none.
std::optional<StatsConfig> StatsConfigFromText(std::string_view text, const StatsConfig* base,
                                               std::vector<ConfigTextError>& errors) {
  const std::size_t errorsBefore = errors.size();
  StatsConfig config = base != nullptr ? *base : StatsConfig{};
  ValueLines given;
  if (base != nullptr) {
    for (const auto& group : Layout()) {
      // Line numbers start at 1, so 0 cannot be taken for a line of the text. With these entries
      // no key counts as lacking when a base is given.
      for (const auto& field : group.fields) given[&field] = kFromBase;
    }
  }
  // The transparent comparison lets MissingKeys look up a string_view without making a string of
  // it.
  std::set<std::string, std::less<>> seen;
  // A string's length decides where its ".rest" goes, so values come before
  // the parts that follow them: lines are applied in two passes.
  struct Pending {
    int line;
    Target target;
    std::string value;
  };
  std::vector<Pending> later;
  // Editors that save UTF-8 with a byte-order mark put it before line 1.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  std::size_t position = 0;
  // The "<=" allows for the empty stretch behind a final line break and for an empty text. The
  // loop ends by a break at the last line or, after a continue there, because position is then one
  // past the size.
  while (position <= text.size()) {
    const std::size_t end = std::min(text.find('\n', position), text.size());
    const std::string_view line = Trimmed(StripComment(text.substr(position, end - position)));
    ++number;
    position = end + 1;
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // Splits at the first equals sign, so later ones belong to the value, as in local_speed_text =
    // "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      errors.push_back({number, "expected \"key = value\""});
      continue;
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const Target target = FindTarget(key);
    if (target.field == nullptr) {
      errors.push_back({number, "unknown key \"" + std::string(key) + "\""});
      continue;
    }
    // The full key is recorded before its value is tried, so the first line counts even if it is
    // refused and a second one is an error in either case. A text and its ".rest" are different
    // keys and do not clash.
    if (!seen.insert(std::string(key)).second) {
      errors.push_back({number, "\"" + std::string(key) + "\" is given twice"});
      continue;
    }
    if (target.part == Part::kValue) {
      std::string reason;
      if (ApplyValue(config, target, value, reason)) {
        given[target.field] = number;
      } else {
        // Neither missing nor kept: the line is what is wrong.
        given.erase(target.field);
        errors.push_back({number, std::string(key) + ": " + reason});
      }
    } else {
      later.push_back({number, target, std::string(value)});
    }
    if (end == text.size()) break;
  }
  // Lengths first, then what lies behind the text they measure.
  for (const Part part : {Part::kLength, Part::kRest}) {
    for (const auto& pending : later) {
      // The outer loop goes over the held lines once for each part, so a ".rest" standing above
      // its ".length" in the text is still applied after it.
      if (pending.target.part != part) continue;
      std::string reason;
      if (!ApplyValue(config, pending.target, pending.value, reason)) {
        errors.push_back({pending.line, std::string(pending.target.field->key) + ": " + reason});
      }
    }
  }
  const std::vector<std::string_view> missing = MissingKeys(given, seen);
  if (!missing.empty()) errors.push_back({0, MissingKeysReason(missing)});
  CheckMenuKeys(config, given, errors);
  // The checks above add errors out of line order. Only those added by this call are sorted, and
  // the stable sort keeps errors on the same line in the order they were found.
  std::stable_sort(
      errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end(),
      [](const ConfigTextError& a, const ConfigTextError& b) { return a.line < b.line; });
  if (errors.size() != errorsBefore) return std::nullopt;
  return config;
}

// Sets the fields that have a default and leaves the BBS directory, the excluded names and the
// unused stretches as a new StatsConfig holds them.
StatsConfig DefaultStatsConfig() {
  StatsConfig config;
  ByteView view = config.view();
  view.setStr(sc::kSexSplit, 1, "Y");
  view.setStr(sc::kMailHistory, 1, "Y");
  view.setStr(sc::kShowHandles, 1, "N");
  view.setStr(sc::kInboundHistoryPath, sc::kPathCapacity, "INBOUND.HIS");
  view.setStr(sc::kOutboundHistoryPath, sc::kPathCapacity, "OUTBOUND.HIS");
  view.setStr(sc::kLocalSpeedText, sc::kPathCapacity, "Local");
  // Uses the offsets Layout gives the menu keys, with each default taken from the screen's own row
  // in the table.
  for (std::size_t entry = 0; entry < kScreenRows.size(); ++entry) {
    view.setStr(sc::kMenuKeys + sc::kKeySize * entry, 1, kScreenRows[entry].defaultKey);
  }
  view.setStr(sc::kQuitKey, 1, "q");
  // Foreground + 16 x background: 31 is 15 + 16 x 1, white on blue, while the others are below 16
  // and so stand on black, such as 14 for yellow.
  const std::array<std::pair<std::size_t, std::int16_t>, 9> colours{{{sc::kSeparatorColour, 9},
                                                                     {sc::kHeadingColour, 14},
                                                                     {sc::kLineColour, 7},
                                                                     {sc::kHighlightColour, 31},
                                                                     {sc::kLabelColour, 11},
                                                                     {sc::kValueColour, 15},
                                                                     {sc::kNewCallerColour, 12},
                                                                     {sc::kPromptColour, 10},
                                                                     {sc::kProgressColour, 13}}};
  for (const auto& [offset, colour] : colours) view.setI16(offset, colour);
  // Each lower bound is one above the upper bound of the row before, so no count falls between two
  // rows: 250 ends row 7 and 251 opens row 8. The call and kilobyte bounds follow the same rule,
  // so a changed bound needs its neighbour changed with it.
  constexpr std::array<std::int16_t, 11> messageLow{0, 1, 6, 11, 26, 51, 101, 251, 501, 1001, 2501};
  constexpr std::array<std::int16_t, 11> messageHigh{0,   5,   10,   25,   50,   100,
                                                     250, 500, 1000, 2500, 32767};
  constexpr std::array<std::int16_t, 11> callLow{0, 2, 6, 11, 26, 51, 101, 201, 501, 1001, 2001};
  constexpr std::array<std::int16_t, 11> callHigh{1,   5,   10,   25,   50,   100,
                                                  200, 500, 1000, 2000, 32767};
  // These need 32 bits, as 50001 and 100001 do not fit a signed 16-bit number.
  constexpr std::array<std::int32_t, 11> kilobyteLow{0,    1,     101,   501,   1001,  2501,
                                                     5001, 10001, 25001, 50001, 100001};
  constexpr std::array<std::int32_t, 11> kilobyteHigh{0,     100,   500,   1000,   2500, 5000,
                                                      10000, 25000, 50000, 100000, 32767};
  // The arrays above hold 11 values each, so kRangeRows must not be larger, or this loop would
  // read past their ends.
  for (std::size_t row = 0; row < sc::kRangeRows; ++row) {
    view.setI16(sc::kMessageLow + 2 * row, messageLow[row]);
    view.setI16(sc::kMessageHigh + 2 * row, messageHigh[row]);
    view.setI16(sc::kCallLow + 2 * row, callLow[row]);
    view.setI16(sc::kCallHigh + 2 * row, callHigh[row]);
    view.setI32(sc::kKilobyteLow + 4 * row, kilobyteLow[row]);
    view.setI32(sc::kKilobyteHigh + 4 * row, kilobyteHigh[row]);
  }
  return config;
}

}  // namespace vorn
