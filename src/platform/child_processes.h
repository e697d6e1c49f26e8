// Running another program and waiting for it to end, as the sysop's shell
// does. The door reaches fork and exec only through this interface, so a test
// can stand in for the program.
#pragma once

#include <string>
#include <vector>

namespace vorn {

class ChildProcesses {
 public:
  static constexpr int kCannotRun = 127;

  virtual ~ChildProcesses() = default;
  // Runs the program, looked up on the path, with the arguments after its
  // own name, and waits for it. Its exit status; 128 and the signal's number
  // when a signal ended it; kCannotRun when it could not be started.
  virtual int run(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// fork, exec and wait. Like system(), the door ignores the terminal's
// interrupt and quit keys while the child runs; the child gets them. A
// hang-up of the door while the child runs is passed on to it as SIGHUP.
class PosixChildProcesses final : public ChildProcesses {
 public:
  int run(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace vorn
