// The definitions of what json_line.h declares.
#include "board/json_line.h"

#include <optional>
#include <vector>

#include "platform/cp437.h"

namespace vorn {

namespace {

// Walks one line of JSON by recursive descent, with a single position, at_, that moves forward
// over text_. The first character of a value picks its reader; objects and arrays come back to the
// value step one level deeper. Strings and numbers go to the sink as they are met, with path_
// holding the object keys that lead there. A value that fails ends the whole walk, so nothing
// moves at_ back after a failure.
class JsonReader {
 public:
  JsonReader(std::string_view text, const JsonSink& sink) : text_(text), sink_(sink) {}

  // Once the value is read and the blanks behind it skipped, the position must stand at the end:
  // two values on one line are refused although the first read well.
  bool readLine() {
    skipBlanks();
    if (!value(0)) return false;
    skipBlanks();
    return at_ == text_.size();
  }

 private:
  bool value(std::size_t depth) {
    // The outermost value has depth 0, so a value inside 16 containers is read and one inside 17
    // is refused. This bounds the recursion.
    if (depth > kMostDepth || at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        // The path is a view of path_, which changes as the walk goes on, and text dies with this
        // block: a sink that wants to keep either must copy it.
        if (sink_.onString) sink_.onString(JsonPath(path_), text);
        return true;
      }
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool object(std::size_t depth) {
    ++at_;
    skipBlanks();
    if (take('}')) return true;
    for (;;) {
      skipBlanks();
      std::string key;
      // Reached again after each comma, so {"a":1,} fails here: a key must follow, not the closing
      // brace.
      if (at_ >= text_.size() || text_[at_] != '"' || !string(key)) return false;
      skipBlanks();
      if (!take(':')) return false;
      skipBlanks();
      path_.push_back(std::move(key));
      const bool read = value(depth + 1);
      // Popped before the result is looked at, so path_ is balanced either way and the next key
      // takes this one's place.
      path_.pop_back();
      if (!read) return false;
      skipBlanks();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  bool array(std::size_t depth) {
    ++at_;
    skipBlanks();
    if (take(']')) return true;
    for (;;) {
      skipBlanks();
      if (!value(depth + 1)) return false;
      skipBlanks();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  bool string(std::string& text) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const char ch = text_[at_++];
      if (ch == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
      // as control characters.
      if (static_cast<unsigned char>(ch) < 0x20) return false;
      if (ch != '\\') {
        text += ch;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          text += escaped;
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'n':
          text += '\n';
          break;
        case 'r':
          text += '\r';
          break;
        case 't':
          text += '\t';
          break;
        case 'u': {
          const std::optional<char32_t> code = codePoint();
          if (!code) return false;
          text += ByteFor(*code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // The four hex digits after \u, and a low surrogate's after a high one.
  std::optional<char32_t> codePoint() {
    const std::optional<char32_t> first = hex4();
    if (!first) return std::nullopt;
    if (*first < 0xD800 || *first > 0xDBFF) return first;
    if (text_.substr(at_, 2) != "\\u") return U'?';
    at_ += 2;
    const std::optional<char32_t> second = hex4();
    if (!second || *second < 0xDC00 || *second > 0xDFFF) return std::nullopt;
    // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
  }

  std::optional<char32_t> hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char ch = text_[at_++];
      code <<= 4;
      if (ch >= '0' && ch <= '9') {
        code |= static_cast<char32_t>(ch - '0');
      } else if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f') {
        code |= static_cast<char32_t>((ch | 0x20) - 'a' + 10);
      } else {
        return std::nullopt;
      }
    }
    return code;
  }

  // Above 0xFF only the glyphs of the bytes from 0x7F up are looked for: a
  // control byte never comes out of a code point that is not one.
  static char ByteFor(char32_t code) {
    if (code <= 0xFF) return static_cast<char>(code);
    for (std::size_t byte = 0x7F; byte < kCp437ToUnicode.size(); ++byte) {
      if (kCp437ToUnicode[byte] == code) return static_cast<char>(byte);
    }
    return '?';
  }

  bool number() {
    const std::size_t start = at_;
    take('-');
    if (!digits()) return false;
    if (take('.') && !digits()) return false;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      // At most one sign is taken: in 1e+-5 the minus is left standing and the digits check
      // refuses it.
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    if (sink_.onNumber) sink_.onNumber(JsonPath(path_), text_.substr(start, at_ - start));
    return true;
  }

  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool word(std::string_view expected) {
    // Near the end of the line substr gives a shorter piece, which compares unequal, so a cut-off
    // "tru" is refused without reading past the text.
    if (text_.substr(at_, expected.size()) != expected) return false;
    at_ += expected.size();
    return true;
  }

  bool take(char ch) {
    if (at_ < text_.size() && text_[at_] == ch) {
      ++at_;
      return true;
    }
    return false;
  }

  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }

  std::string_view text_;
  const JsonSink& sink_;
  std::size_t at_ = 0;
  std::vector<std::string> path_;
};

}  // namespace

bool ReadJsonLine(std::string_view line, const JsonSink& sink) {
  return JsonReader(line, sink).readLine();
}

}  // namespace vorn
