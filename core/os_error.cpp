/*
 * Builds the text of an operating system failure and wraps it, with its code, in an exception that
 * std::runtime_error carries.
 */
#include "core/os_error.h"

namespace durnmark {

std::string OSErrorMessage(int errorCode, const std::string& systemText) {
  if (errorCode == 0) return "A call to an OS function failed";
  return "System Error.  Code: " + std::to_string(errorCode) + ".\r\n" + systemText;
}

EOSError::EOSError(int errorCode, const std::string& systemText)
    : std::runtime_error(OSErrorMessage(errorCode, systemText)), errorCode_(errorCode) {}

}  // namespace durnmark
