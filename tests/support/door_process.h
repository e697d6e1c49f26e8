// The built door run as a BBS runs it: in a directory of its own, with its
// environment, and the caller on one end of a socket pair as its standard
// input and output. The test plays the caller on the other end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

class DoorProcess {
 public:
  struct Options {
    std::string executable;                          // default: the built vorn
    std::vector<std::string> arguments;              // after the program's name
    std::string directory;                           // its current directory
    std::map<std::string, std::string> environment;  // added to a minimal one
    bool pseudoTerminal = false;  // the caller on a pty in cooked mode instead of a socket
    std::string errorOutput;      // a file that gets its standard error; discarded when empty
    // A descriptor that becomes its standard output in place of the caller's
    // line (-1); the test keeps its own copy and closes it.
    int standardOutput = -1;
    // RLIMIT_FSIZE for the program: no file it writes grows past this.
    std::optional<std::uint64_t> fileSizeLimit;
    // The descriptor the door finds the caller's line on, as a BBS passes a
    // socket: 0 for its standard input and output, else that descriptor
    // (standard input and output are then /dev/null).
    int lineDescriptor = 0;
  };

  explicit DoorProcess(Options options);
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // The caller types.
  void send(std::string_view bytes);
  // Reads what arrives until the text appears in what was received from the
  // position on, or the deadline passes; true when it appeared.
  bool waitFor(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(5),
               std::size_t from = 0);
  // Reads until the door has been quiet for the given time (or the deadline).
  void drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
             std::chrono::milliseconds deadline = std::chrono::seconds(5));
  // Everything received so far.
  const std::string& received() const { return received_; }
  // The position in received() where the next reads begin; for slicing.
  std::size_t mark() const { return received_.size(); }
  // The caller hangs up: the line is closed.
  void hangUp();
  // The caller stays on the line but reads nothing more until waitFor() or
  // drain() is asked again; wait() no longer keeps the line moving.
  void stopReading() { reading_ = false; }
  // Sends the door a signal, as the BBS does when it hangs up (SIGHUP, SIGTERM).
  void signal(int number);
  // Waits for the door to end; its exit code, or nothing when it did not end
  // before the deadline (it is then killed).
  std::optional<int> wait(std::chrono::milliseconds deadline = std::chrono::seconds(5));
  // The test's end of the caller's line.
  int callerDescriptor() const { return caller_; }

 private:
  bool readSome(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int caller_ = -1;
  std::string received_;
  std::optional<int> exitCode_;
  bool reading_ = true;
};

// The directory of the built programs.
std::string BinaryDirectory();

}  // namespace vorn::testing
