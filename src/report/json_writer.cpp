// The definitions of what json_writer.h declares.
#include "report/json_writer.h"

#include <array>

#include "platform/cp437.h"

namespace vorn {

std::string JsonQuoted(std::string_view utf8) {
  constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                      '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  std::string quoted = "\"";
  for (const char ch : utf8) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          quoted += "\\u00";
          quoted += kHex[byte >> 4];
          quoted += kHex[byte & 0x0F];
        } else {
          quoted += ch;
        }
    }
  }
  quoted += '"';
  return quoted;
}

// The indent follows the depth of filled_, so open() pushes and close() pops before a line is
// begun.
void JsonWriter::newLine() {
  out_ += '\n';
  out_.append(2 * filled_.size(), ' ');
}

// A value goes after its key, or on a line of its own in an array.
void JsonWriter::beginValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  // The comma is written before the next value rather than after the last, so none is left hanging
  // at the end.
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  newLine();
}

void JsonWriter::open(char bracket) {
  beginValue();
  out_ += bracket;
  filled_.push_back(false);
}

// Needs an open object or array, as back() on an empty vector is undefined. One that held nothing
// closes on the same line, as {} or [].
void JsonWriter::close(char bracket) {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled) newLine();
  out_ += bracket;
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

// The key itself takes the comma and the new line; afterKey_ then keeps its value, or the value's
// opening bracket, on the same line.
void JsonWriter::key(std::string_view name) {
  beginValue();
  out_ += JsonQuoted(name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::string(std::string_view utf8) {
  beginValue();
  out_ += JsonQuoted(utf8);
}

void JsonWriter::cp437String(std::string_view cp437) { string(Cp437TextToUtf8(cp437)); }

void JsonWriter::number(std::int64_t value) {
  beginValue();
  out_ += std::to_string(value);
}

// Written without quotes or a check, so the caller answers for its form.
void JsonWriter::decimal(std::string_view text) {
  beginValue();
  out_ += text;
}

void JsonWriter::boolean(bool value) {
  beginValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  beginValue();
  out_ += "null";
}

// Adds no closing brackets, so everything opened must be closed before. A moved-from string has no
// set contents, so clearing it and the rest of the state lets the writer start another document.
std::string JsonWriter::finish() {
  std::string document = std::move(out_);
  document += '\n';
  out_.clear();
  filled_.clear();
  afterKey_ = false;
  return document;
}

}  // namespace vorn
