#pragma once

#include <stdexcept>
#include <string>

namespace durnmark {

// A system call that failed, worded as the program has always shown it:
// "System Error.  Code: <code>.\r\n<system text>".
class EOSError : public std::runtime_error {
 public:
  EOSError(int errorCode, const std::string& systemText);
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// The message of an EOSError; a code of 0 means the system gave no reason,
// and then the text is "A call to an OS function failed".
std::string OSErrorMessage(int errorCode, const std::string& systemText);

}  // namespace durnmark
