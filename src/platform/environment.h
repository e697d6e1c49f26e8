// The process environment as a value, so tests can hand the door their own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class Environment {
 public:
  Environment() = default;
  explicit Environment(std::map<std::string, std::string, std::less<>> variables)
      : variables_(std::move(variables)) {}
  static Environment FromProcess();

  // The value, or nothing when the variable is not set.
  std::optional<std::string> get(std::string_view name) const;
  // The value, or "" when it is not set.
  std::string value(std::string_view name) const { return get(name).value_or(""); }
  void set(std::string name, std::string value) { variables_[std::move(name)] = std::move(value); }
  void unset(std::string_view name);

 private:
  std::map<std::string, std::string, std::less<>> variables_;
};

}  // namespace vorn
