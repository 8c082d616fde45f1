#pragma once

#include <string>

#include "path_style.h"

namespace durnmark {

// Reduces a typed path to the form that is measured:
//   a drive root "C:\" (first character capitalised when it is a-z),
//   a network path "\\server\share\..." cut at its first blank and ending
//   in a backslash, or, with PathStyle::Posix, an absolute folder
//   "/mnt/data/" kept whole up to a tab and ending in "/". Anything else
//   gives "".
// Characters of code 32 or less are trimmed from both ends first.
std::string NormalizeMonitorPath(const std::string& path, PathStyle style);

}  // namespace durnmark
