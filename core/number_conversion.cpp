/*
 * Converts text to numbers. StrToFloat trims spaces, accepts NAN and INF spellings, and rewrites
 * the rest with the settings' decimal separator into the form std::from_chars reads. It returns a
 * signed zero for values too small to represent and raises EConvertError for unreadable or
 * too-large ones. StrToInt and StrToIntDef share ParseInt32, which reads an optional sign and a
 * decimal or "$"/"0x" hexadecimal number and range-checks it to 32 bits. They differ only in what
 * happens on failure: StrToInt raises, and StrToIntDef returns the default.
 */
#include "number_conversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace durnmark {

namespace {

// Only the space character is trimmed; a tab or line break left in the text makes it invalid.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Passes unsigned char values so that bytes above 127 never reach toupper as negative
           // numbers.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::optional<double> SpecialFloat(std::string_view s) {
  // Spellings such as "+NAN" or "infinity" are not listed here; they fall through to the number
  // parser and fail there.
  if (EqualsIgnoringCase(s, "NAN")) return std::numeric_limits<double>::quiet_NaN();
  if (EqualsIgnoringCase(s, "INF") || EqualsIgnoringCase(s, "+INF"))
    return std::numeric_limits<double>::infinity();
  if (EqualsIgnoringCase(s, "-INF")) return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

// The number rewritten in the invariant form that std::from_chars reads,
// together with the decimal order of its leading non-zero digit, which tells
// an overflow from an underflow.
struct InvariantNumber {
  // Sign, digits, "." and exponent as from_chars expects them; a '+' is dropped.
  std::string text;
  // The value lies in [10^(order-1), 10^order): "123" gives 3 and "0.05" gives -1.
  long long order = 0;
  bool allZero = true;
};

size_t SkipDigits(std::string_view s, size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// The separator may be several characters long. With an empty separator no fraction is read;
// thousands separators and any other character make the text invalid.
std::optional<InvariantNumber> ToInvariant(std::string_view s, std::string_view decimalSeparator) {
  InvariantNumber n;
  size_t i = 0;
  // std::from_chars takes a leading "-" but no "+".
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') n.text += '-';
    ++i;
  }
  const size_t intStart = i;
  i = SkipDigits(s, i);
  const std::string_view intDigits = s.substr(intStart, i - intStart);
  std::string_view fracDigits;
  if (!decimalSeparator.empty() && s.substr(i).starts_with(decimalSeparator)) {
    i += decimalSeparator.size();
    const size_t fracStart = i;
    i = SkipDigits(s, i);
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  // At least one digit is needed on one side of the separator: "5." and ".5" pass, but "." alone
  // does not.
  if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
  // An empty integer part becomes "0", so ".5" is rewritten as "0.5".
  n.text.append(intDigits.empty() ? "0" : intDigits);
  if (!fracDigits.empty()) n.text.append(".").append(fracDigits);

  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t digitsStart = i;
    i = SkipDigits(s, i);
    // An exponent mark without digits, as in "1e" or "1e+", makes the text invalid.
    if (i == digitsStart) return std::nullopt;
    n.text.append(negative ? "e-" : "e").append(s.substr(digitsStart, i - digitsStart));
    // Saturate: any exponent beyond a few thousand already decides the result.
    for (char c : s.substr(digitsStart, i - digitsStart)) {
      // The cap keeps exponent * 10 far below the long long limit however many digits follow.
      exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000);
    }
    if (negative) exponent = -exponent;
  }
  // Any character left over, such as a second separator or trailing text, makes the text invalid.
  if (i != s.size()) return std::nullopt;

  const std::string digits = std::string(intDigits) + std::string(fracDigits);
  const auto firstNonZero = digits.find_first_not_of('0');
  n.allZero = firstNonZero == std::string::npos;
  if (!n.allZero) {
    // For "0.05" the digits are "005", with the first non-zero at index 2, so the order is 1 - 2 +
    // 0 = -1; "1e5" gives 1 - 0 + 5 = 6.
    n.order =
        static_cast<long long>(intDigits.size()) - static_cast<long long>(firstNonZero) + exponent;
  }
  return n;
}

[[noreturn]] void ThrowNotFloat(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

[[noreturn]] void ThrowNotInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

std::optional<std::int32_t> ParseInt32(std::string_view s) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // Both "$" and "0x" go after the sign, so "-$10" gives -16.
  if (s.starts_with("$")) {
    base = 16;
    s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // from_chars into an unsigned type takes no sign, so a second sign as in "+-5" fails; a value
  // beyond 64 bits sets an error and fails too.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // Clamping to 2^32 before negating keeps the 64-bit negation in range; "-2147483648" then passes
  // the check and "2147483648" fails it.
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(std::min<std::uint64_t>(magnitude, 1ULL << 32))
               : static_cast<std::int64_t>(std::min<std::uint64_t>(magnitude, 1ULL << 32));
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

double StrToFloat(const std::string& text, const TFormatSettings& settings) {
  const std::string_view s = TrimBlanks(text);
  // The special spellings are checked before the number parser would refuse them.
  if (auto special = SpecialFloat(s)) return *special;

  const auto number = ToInvariant(s, settings.DecimalSeparator);
  if (!number) ThrowNotFloat(text);
  double value = 0.0;
  const char* first = number->text.data();
  const char* last = first + number->text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to represent is zero; too large is no value at all.
    if (number->allZero || number->order <= 0) return number->text.front() == '-' ? -0.0 : 0.0;
    ThrowNotFloat(text);
  }
  if (ec != std::errc() || end != last) ThrowNotFloat(text);
  return value;
}

std::int32_t StrToInt(const std::string& text) {
  // The message quotes the original text, untrimmed.
  if (auto value = ParseInt32(text)) return *value;
  ThrowNotInteger(text);
}

std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue) {
  // Any text that cannot be read, or that lies outside 32 bits, yields the default.
  return ParseInt32(text).value_or(defaultValue);
}

}  // namespace durnmark
