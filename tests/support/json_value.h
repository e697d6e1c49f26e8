// A JSON document read back for the tests: a strict reader of what
// vorn-report writes. Numbers keep their text, so "3.10" stays "3.10".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;               // a number's text, or a string's UTF-8
  std::vector<JsonValue> items;   // an array's, or an object's member values
  std::vector<std::string> keys;  // an object's member names, one for each item

  bool isNull() const { return kind == Kind::kNull; }
  // A member of an object; a null value when there is none.
  const JsonValue& operator[](std::string_view key) const;
  const JsonValue& operator[](std::size_t index) const;
  std::size_t size() const { return items.size(); }
  bool has(std::string_view key) const;
};

// The document, or nothing when it is not valid JSON (with where in error).
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace vorn::testing
