// A small JSON writer: objects, arrays, strings, numbers, true, false and
// null, indented two blanks a level. Text from the BBS's files is CP437 and
// goes out as UTF-8; every string is escaped, so no name can end a string or
// put a control character into the document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The name of the next member of the object being written.
  void key(std::string_view name);

  // A string of UTF-8 (ASCII) text, and one of CP437 bytes.
  void string(std::string_view utf8);
  void cp437String(std::string_view cp437);
  void number(std::int64_t value);
  // A number already in JSON's form, such as the screens' "12.34".
  void decimal(std::string_view text);
  void boolean(bool value);
  void null();

  // The document, ended by a line end.
  std::string finish();

 private:
  void beginValue();
  void newLine();
  void open(char bracket);
  void close(char bracket);

  std::string out_;
  // For each open object or array: whether it holds a value yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
};

// The text as a JSON string literal, quotes included.
std::string JsonQuoted(std::string_view utf8);

}  // namespace vorn
