#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "platform/file_access.h"
#include "platform/open_in_shell.h"

namespace durnmark {

namespace {

// The freedesktop.org opener: it asks the running desktop for the program
// associated with the file's type.
constexpr char kOpener[] = "xdg-open";

bool IsExistingFile(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The opener would take a name beginning with "-" for an option of its own.
std::string AsArgument(const std::string& fileName) {
  return fileName.starts_with('-') ? "./" + fileName : fileName;
}

[[noreturn]] void RaiseOSError(int errorCode) {
  throw EOSError(errorCode, SystemErrorText(errorCode));
}

void ReportError(int errorPipe, int errorCode) {
  [[maybe_unused]] const auto ignored = write(errorPipe, &errorCode, sizeof errorCode);
}

// Runs in the grandchild, a copy of a possibly multi-threaded process: only
// async-signal-safe calls until exec. The opener gets its own session, so it
// outlives our terminal, and the default signal state rather than ours.
[[noreturn]] void ExecOpener(char* const argv[], int errorPipe) {
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  execvp(argv[0], argv);
  ReportError(errorPipe, errno);
  _exit(127);
}

// The middle process ends at once; its child, the opener, is then adopted
// by init, which reaps it, so no zombie stays behind whenever it ends.
[[noreturn]] void ForkOpener(char* const argv[], int errorPipe) {
  const pid_t pid = fork();
  if (pid == 0) ExecOpener(argv, errorPipe);
  if (pid < 0) ReportError(errorPipe, errno);
  _exit(0);
}

void ReapChild(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The pipe closes without a word when exec succeeded (close-on-exec), or
// carries the error number of a failed exec or fork.
int ReadStartError(int errorPipe) {
  int errorCode = 0;
  ssize_t length;
  do {
    length = read(errorPipe, &errorCode, sizeof errorCode);
  } while (length < 0 && errno == EINTR);
  return length == sizeof errorCode ? errorCode : 0;
}

void StartOpener(std::string argument) {
  std::string opener = kOpener;
  char* const argv[] = {opener.data(), argument.data(), nullptr};
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) RaiseOSError(errno);
  const pid_t child = fork();
  if (child == 0) {
    close(errorPipe[0]);
    ForkOpener(argv, errorPipe[1]);
  }
  const int forkError = child < 0 ? errno : 0;
  close(errorPipe[1]);
  if (child > 0) ReapChild(child);
  const int errorCode = forkError != 0 ? forkError : ReadStartError(errorPipe[0]);
  close(errorPipe[0]);
  if (errorCode != 0) RaiseOSError(errorCode);
}

}  // namespace

void P_OpenFileInShell(const std::string& fileName) {
  if (!IsExistingFile(fileName)) throw EFileNotFound("File not found: " + fileName);
  StartOpener(AsArgument(fileName));
}

}  // namespace durnmark
