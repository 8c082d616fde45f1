#pragma once

#include <stdexcept>
#include <string>

namespace durnmark {

// The password could not be protected; the message never holds the password.
class EPasswordProtectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a stored password value turned out to be.
struct UnprotectedPassword {
  enum class Kind {
    Plain,        // not in protected form: the value is the password itself
    Unprotected,  // protected, and turned back into the password
    Failed        // looks protected but cannot be unprotected: no password
  };
  Kind kind = Kind::Plain;
  std::string password;
  std::string reason;  // for Failed: why, in plain words, without the value
};

// Keeps the SMTP password out of the settings file in clear: only the user
// who protected it can turn it back.
class PasswordProtector {
 public:
  virtual ~PasswordProtector() = default;
  // Raises EPasswordProtectionError.
  virtual std::string Protect(const std::string& password) = 0;
  virtual UnprotectedPassword Unprotect(const std::string& stored) = 0;
};

}  // namespace durnmark
