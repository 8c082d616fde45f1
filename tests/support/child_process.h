#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace durnmark::testing {

// A program running beside the test, to be waited for or killed; one that is
// still running when the object goes is killed.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Kill();
  // The exit code, or minus the number of the signal that ended it.
  int Wait();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace durnmark::testing
