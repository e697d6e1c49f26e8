// The version every screen, log line and program shows.
#pragma once

#include <string_view>

namespace vorn {

// The build reads the package version from this line as well.
inline constexpr std::string_view kVornVersion = "v1.09";

}  // namespace vorn
