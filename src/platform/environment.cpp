// The definitions of what environment.h declares.
#include "platform/environment.h"

#include <unistd.h>

// Copies the process's environment into a map, after which lookups, changes and removals touch
// that copy alone.
extern char** environ;

namespace vorn {

Environment Environment::FromProcess() {
  Environment environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // The first '=' splits, so "A=b=c" gives A the value "b=c"; a name listed twice keeps its last
    // value.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    environment.set(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return environment;
}

std::optional<std::string> Environment::get(std::string_view name) const {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

void Environment::unset(std::string_view name) {
  const auto found = variables_.find(name);
  // Erased by iterator, since std::map takes no string_view key for erase before C++23.
  if (found != variables_.end()) variables_.erase(found);
}

}  // namespace vorn
