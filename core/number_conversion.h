#pragma once

#include <cstdint>
#include <string>

#include "convert_error.h"
#include "format_settings.h"

namespace durnmark {

// Text to double with the regional decimal separator: optional blanks around,
// optional sign, digits with at most one decimal separator, optional exponent
// ("E"/"e", optional sign, digits), no thousands separators; also the whole
// texts NAN, INF, +INF and -INF in any letter case. Anything else, and a value
// too large for a double, raises EConvertError
// "'<text>' is not a valid floating point value".
double StrToFloat(const std::string& text, const TFormatSettings& settings);

// Text to a 32-bit integer: optional blanks around, optional sign, decimal
// digits, or hexadecimal digits after "$" or "0x". A value outside the 32-bit
// range or any other text raises EConvertError
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

// As StrToInt, but gives defaultValue instead of raising.
std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue);

}  // namespace durnmark
