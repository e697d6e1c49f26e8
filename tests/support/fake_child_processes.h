// Child programs that only record that they ran: the test says what happens
// while one runs (the clock moves on, say) and the status it ends with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/child_processes.h"

namespace vorn::testing {

class FakeChildProcesses final : public ChildProcesses {
 public:
  struct Run {
    std::string program;
    std::vector<std::string> arguments;
  };

  int run(const std::string& program, const std::vector<std::string>& arguments) override {
    runs.push_back(Run{program, arguments});
    if (whileRunning) whileRunning();
    return exitStatus;
  }

  std::vector<Run> runs;
  std::function<void()> whileRunning;
  int exitStatus = 0;
};

}  // namespace vorn::testing
