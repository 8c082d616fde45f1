/*
 * Checks StrToFloat, which parses text with the decimal separator of a TFormatSettings, and
 * StrToInt and StrToIntDef for 32-bit integers. Tables of valid and invalid texts drive most
 * cases, and the invalid tables check the exact EConvertError message, which quotes the input.
 * Single tests cover regional separators, not-a-number and infinities, and exponents far beyond
 * any integer.
 */
#include "core/number_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

// As the comma tests show, the first field is the thousands separator and the second the decimal
// separator.
const TFormatSettings kPoint{",", ".", ":"};
const TFormatSettings kComma{".", ",", ":"};

struct FloatCase {
  const char* text;
  double point;  // with "." as decimal separator
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << testing::Printable(c.text); }

class ValidFloats : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ValidFloats, ParseWithPointSeparator) {
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so the 30-digit row matches its nearest
  // double.
  EXPECT_DOUBLE_EQ(StrToFloat(GetParam().text, kPoint), GetParam().point) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ValidFloats,
    ::testing::Values(FloatCase{"10", 10}, FloatCase{"0", 0}, FloatCase{"1.5", 1.5},
                      FloatCase{"  1.5  ", 1.5}, FloatCase{"-2.25", -2.25}, FloatCase{"+3", 3},
                      FloatCase{".5", 0.5}, FloatCase{"5.", 5}, FloatCase{"007", 7},
                      FloatCase{"1e3", 1000}, FloatCase{"1E+3", 1000}, FloatCase{"2.5e-2", 0.025},
                      FloatCase{"-1.5E2", -150},
                      FloatCase{"1e-400", 0},  // too small to represent is zero
                      FloatCase{"123456789012345678901234567890", 1.2345678901234568e29}));

class InvalidFloats : public ::testing::TestWithParam<const char*> {};

TEST_P(InvalidFloats, RaiseTheConversionErrorNamingTheText) {
  const std::string text = GetParam();
  // If StrToFloat returns, FAIL ends the test, and any exception of another type escapes the catch
  // and fails it too.
  try {
    StrToFloat(text, kPoint);
    FAIL() << "accepted '" << text << "'";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), ("'" + text + "' is not a valid floating point value").c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, InvalidFloats,
                         ::testing::Values("", "   ", "abc", "1,5", "1,000", "1.2.3", "1e", "1e+",
                                           "e5", ".", "-", "+-1", "1 5", "0x10", "$10", "\t1",
                                           "1\n", "1e400", "-1e400", "NAN1", "-NAN", "+NAN",
                                           "INFINITY", "1.5x", "1.5e2.5", "１"));

TEST(StrToFloat, UsesTheRegionalDecimalSeparator) {
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", kComma), 1.5);
  EXPECT_THROW(StrToFloat("1.5", kComma), EConvertError);  // thousands separator is no decimal
  EXPECT_THROW(StrToFloat("1.000,5", kComma), EConvertError);
  // An empty thousands separator and a multi-byte UTF-8 decimal separator: the separator is
  // matched as a string, not as one byte.
  const TFormatSettings arabic{"", "\u066b", ":"};
  EXPECT_DOUBLE_EQ(StrToFloat("2\u066b25", arabic), 2.25);
  EXPECT_THROW(StrToFloat("2.25", arabic), EConvertError);
}

TEST(StrToFloat, AcceptsNotANumberAndInfinitiesInAnyCase) {
  EXPECT_TRUE(std::isnan(StrToFloat("NAN", kPoint)));
  EXPECT_TRUE(std::isnan(StrToFloat("nan", kComma)));
  EXPECT_EQ(StrToFloat("INF", kPoint), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat("+inf", kPoint), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat("-Inf", kPoint), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat(" INF ", kPoint), std::numeric_limits<double>::infinity());
}

// The exponent digits far exceed any integer. A positive exponent raises, a negative one gives 0,
// and a zero mantissa stays 0 whatever the exponent.
TEST(StrToFloat, HugeExponentsDoNotOverflowTheParser) {
  EXPECT_THROW(StrToFloat("1e99999999999999999999999", kPoint), EConvertError);
  EXPECT_EQ(StrToFloat("1e-99999999999999999999999", kPoint), 0.0);
  EXPECT_EQ(StrToFloat("0e99999999999999999999999", kPoint), 0.0);
}

struct IntCase {
  const char* text;
  std::int32_t value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << testing::Printable(c.text); }

class ValidIntegers : public ::testing::TestWithParam<IntCase> {};

TEST_P(ValidIntegers, ParseDecimalAndHexadecimal) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << GetParam().text;
  // With 587 as the default, only rows other than "587" show that StrToIntDef returns the parsed
  // value rather than the default.
  EXPECT_EQ(StrToIntDef(GetParam().text, 587), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Numbers, ValidIntegers,
                         ::testing::Values(IntCase{"587", 587}, IntCase{"0", 0},
                                           IntCase{" 25 ", 25}, IntCase{"-1", -1},
                                           IntCase{"+465", 465}, IntCase{"$1D1", 465},
                                           IntCase{"0x24B", 587}, IntCase{"0X24b", 587},
                                           IntCase{"-$10", -16}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"$7FFFFFFF", 2147483647}));

class InvalidIntegers : public ::testing::TestWithParam<const char*> {};

TEST_P(InvalidIntegers, RaiseOrGiveTheDefault) {
  const std::string text = GetParam();
  try {
    StrToInt(text);
    FAIL() << "accepted '" << text << "'";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), ("'" + text + "' is not a valid integer value").c_str());
  }
  // For every text that StrToInt rejects, StrToIntDef gives the default instead of raising.
  EXPECT_EQ(StrToIntDef(text, 587), 587);
}

INSTANTIATE_TEST_SUITE_P(Texts, InvalidIntegers,
                         ::testing::Values("", " ", "abc", "5 87", "58.7", "1e3", "$", "0x", "x10",
                                           "$-10", "--1", "2147483648", "-2147483649", "$80000000",
                                           "99999999999999999999999", "yes", "true"));

}  // namespace
}  // namespace durnmark
