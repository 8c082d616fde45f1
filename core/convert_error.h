#pragma once

#include <stdexcept>
#include <string>

namespace durnmark {

// A text that is not a number of the expected kind. The message is the one
// the user sees, e.g. "'abc' is not a valid floating point value".
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace durnmark
