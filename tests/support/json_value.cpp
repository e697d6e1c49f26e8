// The definitions of what json_value.h declares.
#include "support/json_value.h"

#include <cstdint>

namespace vorn::testing {

namespace {

// Reads a JSON text into a tree of JsonValue nodes and looks members up in it. ParseJson runs a
// Reader over the text by recursive descent: read() picks a method by the first character, and
// object() and array() call read() again for what they hold. These methods share position_, which
// moves forward over the text, and error_, which keeps the first failure. A failure returns false
// through every caller, so position_ stays where reading stopped. A lookup that finds nothing
// returns a reference to kNull, which outlives any document.
const JsonValue kNull{};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool document(JsonValue& value) {
    // Blanks may follow the value, but anything else does not: "1 2" fails at the 2.
    if (!read(value)) return false;
    skipBlanks();
    return position_ == text_.size() || fail("text after the document");
  }
  std::string error() const { return error_ + " at " + std::to_string(position_); }

 private:
  bool fail(std::string what) {
    // The innermost failure comes first and is kept: after "a bad escape" inside a key, object()
    // also calls fail("a key"), which changes nothing.
    if (error_.empty()) error_ = std::move(what);
    return false;
  }
  void skipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\n' ||
                                        text_[position_] == '\r' || text_[position_] == '\t'))
      ++position_;
  }
  // Blanks are skipped even when ch is not there, so a failed take() may still move position_ up
  // to the next character.
  bool take(char ch) {
    skipBlanks();
    if (position_ < text_.size() && text_[position_] == ch) {
      ++position_;
      return true;
    }
    return false;
  }
  bool word(std::string_view name) {
    if (text_.substr(position_, name.size()) != name) return fail("a bad word");
    position_ += name.size();
    return true;
  }

  // value must be freshly made: the null branch sets no kind and relies on the default, and the
  // others append to what is there.
  bool read(JsonValue& value) {
    skipBlanks();
    if (position_ >= text_.size()) return fail("the end");
    const char ch = text_[position_];
    if (ch == '{') return object(value);
    if (ch == '[') return array(value);
    if (ch == '"') {
      value.kind = JsonValue::Kind::kString;
      return string(value.text);
    }
    if (ch == 't' || ch == 'f') {
      value.kind = JsonValue::Kind::kBoolean;
      value.boolean = ch == 't';
      return word(ch == 't' ? "true" : "false");
    }
    if (ch == 'n') return word("null");
    // Whatever starts no other value ends here, so a stray letter is reported as "a number".
    return number(value);
  }

  bool object(JsonValue& value) {
    value.kind = JsonValue::Kind::kObject;
    ++position_;
    if (take('}')) return true;
    // A comma must be followed by another member: {"a":1,} fails with "a key", since the closing
    // brace was only allowed before the loop.
    do {
      skipBlanks();
      std::string key;
      if (position_ >= text_.size() || text_[position_] != '"' || !string(key))
        return fail("a key");
      if (!take(':')) return fail("a colon");
      JsonValue member;
      if (!read(member)) return false;
      // Key and value are added together, and only once both are read, so keys[i] names items[i].
      value.keys.push_back(std::move(key));
      value.items.push_back(std::move(member));
    } while (take(','));
    return take('}') || fail("the end of an object");
  }

  bool array(JsonValue& value) {
    value.kind = JsonValue::Kind::kArray;
    ++position_;
    if (take(']')) return true;
    do {
      JsonValue item;
      // In "[1,]" the bracket after the comma is read as an item and fails as "a number".
      if (!read(item)) return false;
      value.items.push_back(std::move(item));
    } while (take(','));
    return take(']') || fail("the end of an array");
  }

  bool number(JsonValue& value) {
    value.kind = JsonValue::Kind::kNumber;
    const std::size_t start = position_;
    if (position_ < text_.size() && text_[position_] == '-') ++position_;
    // Moves over a run of digits and tells whether there was at least one, so "-" and "3." both
    // fail.
    const auto digits = [&] {
      const std::size_t first = position_;
      while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9')
        ++position_;
      return position_ > first;
    };
    if (!digits()) return fail("a number");
    if (position_ < text_.size() && text_[position_] == '.') {
      ++position_;
      if (!digits()) return fail("a fraction");
    }
    // The text is copied as written, sign and trailing zeros included, with no conversion that
    // could round it.
    value.text = std::string(text_.substr(start, position_ - start));
    return true;
  }

  // Four hex digits reach 0xFFFF at most, so three bytes are enough. 0xE9 becomes C3 A9, and
  // 0x2500 becomes E2 94 80.
  void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool string(std::string& out) {
    // The caller has seen the opening quote at position_; it is stepped over here.
    ++position_;
    while (position_ < text_.size()) {
      const char ch = text_[position_++];
      if (ch == '"') return true;
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and be
      // refused as control characters.
      if (static_cast<unsigned char>(ch) < 0x20) return fail("a raw control character");
      if (ch != '\\') {
        out += ch;
        continue;
      }
      if (position_ >= text_.size()) break;
      const char escape = text_[position_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (position_ + 4 > text_.size()) return fail("a short \\u escape");
          const std::uint32_t code = static_cast<std::uint32_t>(
              std::stoul(std::string(text_.substr(position_, 4)), nullptr, 16));
          position_ += 4;
          appendUtf8(out, code);
          break;
        }
        default:
          return fail("a bad escape");
      }
    }
    return fail("an unended string");
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::string error_;
};

}  // namespace

// Only an object has keys, so other kinds give null, and lookups can be chained through a missing
// member. Of two members with the same name the first is found.
const JsonValue& JsonValue::operator[](std::string_view key) const {
  for (std::size_t index = 0; index < keys.size(); ++index) {
    if (keys[index] == key) return items[index];
  }
  return kNull;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
  // An object's values are not reached by number, though size() counts them.
  return kind == Kind::kArray && index < items.size() ? items[index] : kNull;
}

// Tells a member that is null from one that is absent, which operator[] does not.
bool JsonValue::has(std::string_view key) const {
  for (const std::string& name : keys) {
    if (name == key) return true;
  }
  return false;
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
  Reader reader(text);
  JsonValue value;
  if (!reader.document(value)) {
    // error is written only on failure; after success it keeps what it held.
    if (error != nullptr) *error = reader.error();
    return std::nullopt;
  }
  return value;
}

}  // namespace vorn::testing
