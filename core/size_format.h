#pragma once

#include <string>

#include "format_settings.h"

namespace durnmark {

// Formats a size with the pattern "#,##0.###;;Zero": grouped integer digits,
// at most three decimals rounded half away from zero, "Zero" for exactly zero,
// a leading "-" for a negative value unless it rounds to nothing.
//
// Rounding works on the shortest decimal text that reads back as the same
// double, so 2.0005 (stored as 2.000499999...) gives 2.001, as a user who
// typed or read 2.0005 expects.
std::string FormatSizeNumber(double value, const TFormatSettings& settings);

}  // namespace durnmark
