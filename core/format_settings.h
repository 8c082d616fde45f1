#pragma once

#include <string>

namespace durnmark {

// The separators of the user's regional settings, read once at start-up and
// handed to everything that formats or parses. Code never consults the C
// library's global locale afterwards: Qt calls setlocale() and would change it.
struct TFormatSettings {
  std::string ThousandSeparator;  // empty: no grouping
  std::string DecimalSeparator = ".";
  std::string TimeSeparator = ":";

  bool operator==(const TFormatSettings&) const = default;
};

// The settings of the "C" locale: no grouping, "." and ":".
inline TFormatSettings InvariantFormatSettings() { return {}; }

}  // namespace durnmark
