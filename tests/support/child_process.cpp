/*
 * Starts a program with posix_spawn and tracks its process id. Running polls without blocking and
 * Wait blocks; both record when the child has been reaped, so the destructor kills and waits only
 * for a child not yet reaped.
 */
#include "tests/support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace durnmark::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // posix_spawn takes program as a path without searching PATH, and the child inherits this
  // process's environment.
  if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + program);
  }
}

ChildProcess::~ChildProcess() {
  if (reaped_) return;
  Kill();
  Wait();
}

bool ChildProcess::Running() {
  if (reaped_) return false;
  pid_t done;
  do {
    done = waitpid(pid_, &status_, WNOHANG);
  } while (done < 0 && errno == EINTR);
  // waitpid returns 0 while the child runs, so only a return of this pid marks it reaped.
  reaped_ = done == pid_;
  return !reaped_;
}

void ChildProcess::Kill() {
  if (!reaped_) kill(pid_, SIGKILL);
}

int ChildProcess::Wait() {
  while (!reaped_) {
    if (waitpid(pid_, &status_, 0) == pid_)
      reaped_ = true;
    else if (errno != EINTR)
      return -1;
  }
  // A child ended by SIGKILL, for example, gives -9.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

}  // namespace durnmark::testing
