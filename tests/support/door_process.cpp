// The definitions of what door_process.h declares.
#include "support/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vorn::testing {

namespace {
using Clock = std::chrono::steady_clock;
}

std::string BinaryDirectory() { return VORN_BINARY_DIR; }

// Everything that allocates strings happens before the fork, so the child only adds its pointer
// arrays. The parent keeps caller_ and the child becomes the door on the other end.
DoorProcess::DoorProcess(Options options) {
  if (options.executable.empty()) options.executable = BinaryDirectory() + "/vorn";
  int doorSide = -1;
  if (options.pseudoTerminal) {
    // O_NOCTTY keeps the test process from taking the terminal as its own controlling terminal.
    caller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (caller_ < 0 || grantpt(caller_) != 0 || unlockpt(caller_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    doorSide = open(ptsname(caller_), O_RDWR | O_NOCTTY);
  } else {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw std::runtime_error("socketpair");
    caller_ = pair[0];
    doorSide = pair[1];
  }
  if (doorSide < 0) throw std::runtime_error("no line for the door");

  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=/tmp", "TERM=dumb"};
  for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
  std::vector<std::string> arguments{options.executable};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    if (options.pseudoTerminal) {
      // Only a session leader without a controlling terminal can acquire one, so setsid() has to
      // come before TIOCSCTTY.
      setsid();
      ioctl(doorSide, TIOCSCTTY, 0);
    }
    if (options.lineDescriptor > 2) {
      const int nothing = open("/dev/null", O_RDWR);
      dup2(nothing, 0);
      dup2(nothing, 1);
      dup2(doorSide, options.lineDescriptor);
    } else {
      dup2(doorSide, 0);
      dup2(options.standardOutput >= 0 ? options.standardOutput : doorSide, 1);
    }
    const int errorOutput = options.errorOutput.empty() ? open("/dev/null", O_WRONLY)
                                                        : open(options.errorOutput.c_str(),
                                                               O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errorOutput >= 0) dup2(errorOutput, 2);
    // The loop also closes the child's copy of caller_. If that stayed open, the door would hold
    // the far end of its own line and hangUp() would not end its input.
    for (int descriptor = 3; descriptor < 1024; ++descriptor) {
      if (descriptor != options.lineDescriptor) close(descriptor);
    }
    // 126 and the 127 below reach the test through wait(). _exit() skips the exit handlers and
    // buffered output copied from the parent.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // The program meets a file-size limit with the signal's default action,
    // whatever this process does with it: its own handling is what counts.
    ::signal(SIGXFSZ, SIG_DFL);
    if (options.fileSizeLimit) {
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit changes; the hard one stays as inherited, and both survive execve().
      limit.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // With the parent's copy gone, the line ends for the caller once the door's side has closed its
  // last one.
  close(doorSide);
  // Non-blocking writes let send() turn to reading when the line is full.
  fcntl(caller_, F_SETFL, fcntl(caller_, F_GETFL) | O_NONBLOCK);
}

// An exit code means the child is already reaped and its pid may belong to another process, so it
// is not signalled again.
DoorProcess::~DoorProcess() {
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (caller_ >= 0) close(caller_);
}

void DoorProcess::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(caller_, bytes.data(), bytes.size());
    if (written < 0) {
      // A full line may mean the door is itself stuck writing, so taking some of its output can
      // let both sides go on.
      if (errno == EAGAIN || errno == EINTR) {
        readSome(std::chrono::milliseconds(10));
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// False covers a timeout, an error and the end of the line alike; callers cannot tell them apart.
bool DoorProcess::readSome(std::chrono::milliseconds timeout) {
  if (caller_ < 0) return false;
  pollfd descriptor{caller_, POLLIN, 0};
  if (poll(&descriptor, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t count = ::read(caller_, buffer, sizeof buffer);
  if (count <= 0) return false;
  received_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

bool DoorProcess::waitFor(std::string_view text, std::chrono::milliseconds deadline,
                          std::size_t from) {
  reading_ = true;
  const auto end = Clock::now() + deadline;
  // The search covers all that was received from the position on, so text split across two reads
  // is still found.
  while (received_.find(text, from) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    readSome(std::min(left, std::chrono::milliseconds(50)));
  }
  return true;
}

void DoorProcess::drain(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
  reading_ = true;
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    // Each arrival restarts the quiet time, so a door that keeps sending is read until the
    // deadline.
    if (!readSome(quiet)) return;
  }
}

void DoorProcess::hangUp() {
  if (caller_ >= 0) {
    close(caller_);
    caller_ = -1;
  }
}

void DoorProcess::signal(int number) {
  if (pid_ > 0 && !exitCode_) kill(pid_, number);
}

std::optional<int> DoorProcess::wait(std::chrono::milliseconds deadline) {
  if (exitCode_) return exitCode_;
  const auto end = Clock::now() + deadline;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A normal exit gives its own code, a signal 128 plus its number: SIGKILL, 9, gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // What the door wrote last may still wait in the kernel: take it, so
      // the test sees everything the door sent before it ended.
      while (readSome(std::chrono::milliseconds(0))) {
      }
      return exitCode_;
    }
    if (Clock::now() >= end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      // The child is reaped here, so a value must be stored: later calls return -1 at once instead
      // of nothing.
      exitCode_ = -1;
      return std::nullopt;
    }
    // Keep the line moving so a door writing to a full socket can go on.
    if (!reading_ || !readSome(std::chrono::milliseconds(10))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace vorn::testing
