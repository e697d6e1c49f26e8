#include "platform/child_processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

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
