// The definitions of what child_processes.h declares.
#include "platform/child_processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/signals.h"

namespace vorn {

namespace {

constexpr int kSignalledStatus = 128;

// The child's own half: the default handling of the keys the door ignores
// and of a closed pipe, then the program in place of the door. The argument
// vector is built before the fork, so the child allocates nothing.
[[noreturn]] void ExecChild(char* const* argv) {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGQUIT, SIG_DFL);
  std::signal(SIGPIPE, SIG_DFL);
  execvp(argv[0], argv);
  std::fprintf(stderr, "Unable to run %s\n", argv[0]);
  _exit(ChildProcesses::kCannotRun);
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalledStatus + WTERMSIG(status);
  return ChildProcesses::kCannotRun;
}

// Waits until the child has ended, without reaping it. A hang-up meanwhile
// (SIGHUP or SIGTERM to the door) reaches the child as SIGHUP, as from a
// closing terminal, so the door can end once the child has. Without a process
// descriptor (an old kernel) the wait is the plain one that follows.
void AwaitEndPassingOnHangup(pid_t child) {
  const HangupsHeld held;
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (process < 0) return;
  bool passedOn = false;
  for (;;) {
    if (HangupRequested() && !passedOn) {
      ::kill(child, SIGHUP);
      passedOn = true;
    }
    pollfd ended{process, POLLIN, 0};
    const int ready = ::ppoll(&ended, 1, nullptr, held.waitMask());
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  ::close(process);
}

}  // namespace

int PosixChildProcesses::run(const std::string& program,
                             const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction savedInterrupt {};
  struct sigaction savedQuit {};
  sigaction(SIGINT, &ignore, &savedInterrupt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
  int result = kCannotRun;
  const pid_t child = fork();
  if (child == 0) ExecChild(argv.data());
  if (child > 0) {
    AwaitEndPassingOnHangup(child);
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == child) result = ExitStatus(status);
  }
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
  return result;
}

}  // namespace vorn
