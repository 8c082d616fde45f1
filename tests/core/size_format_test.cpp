#include "core/size_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

const TFormatSettings kCommaPoint{",", ".", ":"};
const TFormatSettings kPointComma{".", ",", ":"};

struct FormatCase {
  double value;
  const char* commaPoint;  // thousands "," decimal "."
  const char* pointComma;  // thousands "." decimal ","
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << testing::Printable(c.commaPoint); }

class SizeFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SizeFormatTable, FormatsWithBothSeparatorSettings) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatSizeNumber(c.value, kCommaPoint), c.commaPoint) << c.value;
  EXPECT_EQ(FormatSizeNumber(c.value, kPointComma), c.pointComma) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    PatternRules, SizeFormatTable,
    ::testing::Values(
        FormatCase{1234567.891, "1,234,567.891", "1.234.567,891"},
        FormatCase{1.0625, "1.063", "1,063"},  // exact half goes away from zero
        FormatCase{12.5, "12.5", "12,5"}, FormatCase{12, "12", "12"},
        FormatCase{0.0004, "0", "0"},  // positive rounding to nothing: 0, not Zero
        FormatCase{0, "Zero", "Zero"}, FormatCase{-0.0, "Zero", "Zero"}, FormatCase{-1, "-1", "-1"},
        FormatCase{-0.0009765625, "-0.001", "-0,001"},
        FormatCase{-0.00000095367, "0", "0"},  // negative rounding to nothing loses its sign
        FormatCase{-1.0625, "-1.063", "-1,063"}, FormatCase{999.9995, "1,000", "1.000"},
        FormatCase{999999.9999, "1,000,000", "1.000.000"}, FormatCase{100, "100", "100"},
        FormatCase{1000, "1,000", "1.000"}, FormatCase{123456, "123,456", "123.456"},
        FormatCase{0.1, "0.1", "0,1"}, FormatCase{0.05, "0.05", "0,05"},
        FormatCase{0.0005, "0.001", "0,001"}, FormatCase{-0.0005, "-0.001", "-0,001"},
        FormatCase{0.00049999, "0", "0"},
        // 2.0005 is stored as 2.000499999...; its shortest decimal text 2.0005 is what is
        // rounded, so the user sees 2.001.
        FormatCase{2.0005, "2.001", "2,001"}, FormatCase{1.0005, "1.001", "1,001"},
        FormatCase{-2.0005, "-2.001", "-2,001"}, FormatCase{2.0004999, "2", "2"},
        // 10^12 bytes in GB, and 123,456,789,012 bytes in GB.
        FormatCase{1e12 / 1073741824.0, "931.323", "931,323"},
        FormatCase{123456789012.0 / 1073741824.0, "114.978", "114,978"},
        // one byte in MB, and -1 byte in KB and MB (a failed probe)
        FormatCase{1.0 / 1048576.0, "0", "0"}, FormatCase{-1.0 / 1024.0, "-0.001", "-0,001"},
        FormatCase{-1.0 / 1048576.0, "0", "0"},
        // the largest byte count in KB, and values needing many digits
        FormatCase{9223372036854775807.0 / 1024.0, "9,007,199,254,740,992",
                   "9.007.199.254.740.992"},
        FormatCase{1e20, "100,000,000,000,000,000,000", "100.000.000.000.000.000.000"},
        FormatCase{5e-324, "0", "0"}));

TEST(SizeFormat, WithoutThousandsSeparatorDigitsAreNotGrouped) {
  const TFormatSettings noGrouping{"", ".", ":"};
  EXPECT_EQ(FormatSizeNumber(1234567.891, noGrouping), "1234567.891");
}

TEST(SizeFormat, SeparatorsOfSeveralBytesAreUsedWhole) {
  // fr_FR groups with a narrow no-break space (U+202F).
  const TFormatSettings french{"\u202f", ",", ":"};
  EXPECT_EQ(FormatSizeNumber(1234567.891, french), "1\u202f234\u202f567,891");
}

TEST(SizeFormat, NotANumberAndInfinitiesHaveWords) {
  EXPECT_EQ(FormatSizeNumber(std::numeric_limits<double>::quiet_NaN(), kCommaPoint), "NAN");
  EXPECT_EQ(FormatSizeNumber(std::numeric_limits<double>::infinity(), kCommaPoint), "INF");
  EXPECT_EQ(FormatSizeNumber(-std::numeric_limits<double>::infinity(), kCommaPoint), "-INF");
}

}  // namespace
}  // namespace durnmark
