#include "size_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace durnmark {

namespace {

constexpr int kDecimals = 3;

// Shortest round-trip decimal digits of a positive finite value, with the
// count of digits before the decimal point (may be zero or negative).
struct DecimalDigits {
  std::string digits;
  int pointPosition = 0;
};

DecimalDigits ShortestDigits(double magnitude) {
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  (void)ec;  // 64 characters always hold a scientific double
  std::string text(buffer, end);
  const auto ePos = text.find('e');
  DecimalDigits result;
  for (size_t i = 0; i < ePos; ++i) {
    if (text[i] != '.') result.digits += text[i];
  }
  result.pointPosition = std::atoi(text.c_str() + ePos + 1) + 1;
  return result;
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Integer digits and exactly three decimals, rounded half away from zero.
std::string RoundToThreeDecimals(const DecimalDigits& d) {
  const int length = static_cast<int>(d.digits.size());
  // Digit at position p (0 = first integer digit of d) with zeros around.
  auto digitAt = [&](int p) { return (p >= 0 && p < length) ? d.digits[p] : '0'; };
  const int firstKept = std::min(0, d.pointPosition - 1);
  const int lastKept = d.pointPosition + kDecimals - 1;
  std::string kept;
  for (int p = firstKept; p <= lastKept; ++p) kept += digitAt(p);
  if (digitAt(lastKept + 1) >= '5') IncrementDigits(kept);
  return kept;
}

std::string GroupThousands(const std::string& digits, const std::string& separator) {
  if (separator.empty()) return digits;
  std::string result;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) result += separator;
    result += digits[i];
  }
  return result;
}

}  // namespace

std::string FormatSizeNumber(double value, const TFormatSettings& settings) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0) return "Zero";

  const std::string rounded = RoundToThreeDecimals(ShortestDigits(std::fabs(value)));
  std::string integerPart = rounded.substr(0, rounded.size() - kDecimals);
  std::string fraction = rounded.substr(rounded.size() - kDecimals);

  const auto firstNonZero = integerPart.find_first_not_of('0');
  integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
  fraction.erase(fraction.find_last_not_of('0') + 1);

  // A negative value that rounds to nothing is shown as a plain 0.
  const bool showSign = value < 0 && (integerPart != "0" || !fraction.empty());
  std::string text = showSign ? "-" : "";
  text += GroupThousands(integerPart, settings.ThousandSeparator);
  if (!fraction.empty()) text += settings.DecimalSeparator + fraction;
  return text;
}

}  // namespace durnmark
