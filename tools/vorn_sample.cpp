// vorn-sample: writes a complete sample BBS for trying the door.
//   vorn-sample DIR [--remote] [--speed BPS] [--avatar | --plain] [--multinode]
//                [--users N]
// Without options the drop file describes a local ANSI caller (speed 0), the
// sysop trying the door at the keyboard; --remote makes it a caller at
// 38400 bps (or --speed) on the door's standard input and output.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sample/sample_bbs.h"

namespace {

int Usage() {
  std::cerr << "usage: vorn-sample DIR [--remote] [--speed BPS] [--avatar | --plain] [--multinode]"
               " [--users N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty() || arguments[0].empty() || arguments[0][0] == '-') return Usage();
  vorn::fixtures::SampleOptions options;
  options.today = vorn::MakeSystemClock()->now();
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    if (option == "--remote") {
      if (options.speed == 0) options.speed = 38400;
    } else if (option == "--speed" && index + 1 < arguments.size()) {
      const long speed = std::strtol(arguments[++index].c_str(), nullptr, 10);
      if (speed < 0 || speed > 65535) return Usage();
      options.speed = static_cast<std::uint16_t>(speed);
    } else if (option == "--users" && index + 1 < arguments.size()) {
      const long users = std::strtol(arguments[++index].c_str(), nullptr, 10);
      if (users < 2 || users > 10000000) return Usage();
      options.users = static_cast<int>(users);
    } else if (option == "--avatar") {
      options.emulation = vorn::fixtures::SampleEmulation::kAvatar;
    } else if (option == "--plain") {
      options.emulation = vorn::fixtures::SampleEmulation::kPlain;
    } else if (option == "--multinode") {
      options.multiNode = true;
    } else {
      return Usage();
    }
  }
  // The board's files name each other, and the printed command is typed in
  // another directory: both need the board's full name.
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(arguments[0], error);
  if (error) return Usage();
  std::string dir = full.lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!vorn::fixtures::WriteSampleBbs(dir, options)) {
    std::cerr << "vorn-sample: could not write the sample BBS into " << dir << "\n";
    return 1;
  }
  std::cout << "A sample BBS is in " << dir << ". Start the door there with\n"
            << "  cd " << vorn::fixtures::SampleRunDirectory(dir, options) << " && RA=" << dir
            << "/RA VORN_DIR=" << dir << "/VORN vorn\n";
  return 0;
}
