#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "core/format_settings.h"

namespace durnmark::testing {

// A test parameter as one quoted line: control characters and ";" (which
// would split CTest's list of test names) are shown as \xNN.
inline std::string Printable(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || c == ';') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      result += escaped;
    } else {
      result += c;
    }
  }
  return result + "\"";
}

}  // namespace durnmark::testing

namespace durnmark {

inline void PrintTo(const TFormatSettings& s, std::ostream* os) {
  *os << "{thousands " << testing::Printable(s.ThousandSeparator) << ", decimal "
      << testing::Printable(s.DecimalSeparator) << ", time " << testing::Printable(s.TimeSeparator)
      << "}";
}

}  // namespace durnmark
