#pragma once

#include <cstddef>
#include <string_view>

namespace durnmark {

// Paths are UTF-8 here but the path rules count UTF-16 characters, where a
// letter such as "é" is one character. Returns the byte length of the first
// character when it is one UTF-16 unit (a valid 1..3 byte sequence; a stray
// byte counts as one character), and 0 for the empty text or a character
// outside the Basic Multilingual Plane (two UTF-16 units).
std::size_t FirstSingleUnitCharLength(std::string_view text);

// True when the second character of the text is ":" ("C:", "é:").
bool HasColonAsSecondChar(std::string_view text);

}  // namespace durnmark
