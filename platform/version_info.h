#pragma once

#include <string>

namespace durnmark {

// One value of the version block of a program file ("FileVersion",
// "InternalName", ...), or "" when the file, the block or the key is missing
// or unreadable. Raises nothing.
std::string GetVersionInfoString(const std::string& fileName, const std::string& key);

}  // namespace durnmark
