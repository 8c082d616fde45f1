/*
 * Tests that ReadRegionalSettingsOf reads the thousands, decimal and time separators of a named
 * locale, and gives std::nullopt for a locale that is not installed. It also tests that
 * ReadRegionalSettings takes its locale from LC_ALL and falls back to InvariantFormatSettings. A
 * last test switches the process locale and checks that StrToFloat and FormatSizeNumber follow
 * only the TFormatSettings passed to them.
 */
#include "platform/regional_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "core/number_conversion.h"
#include "core/size_format.h"
#include "tests/support/printable.h"

namespace durnmark {
namespace {

// Locales other than C must be generated; the test command generates these.
struct LocaleCase {
  const char* name;
  TFormatSettings expected;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << testing::Printable(c.name); }

class RegionalSettingsOfLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(RegionalSettingsOfLocale, ReadsThousandsDecimalAndTimeSeparators) {
  const auto settings = ReadRegionalSettingsOf(GetParam().name);
  // A locale missing on this machine skips the case rather than failing it, since the installed
  // locales depend on the system.
  if (!settings) GTEST_SKIP() << GetParam().name << " is not installed";
  EXPECT_EQ(*settings, GetParam().expected);
}

// Each triple is thousands, decimal and time separator; the fi_FI case expects a narrow no-break
// space for thousands and "." as the time separator.
INSTANTIATE_TEST_SUITE_P(
    Locales, RegionalSettingsOfLocale,
    ::testing::Values(LocaleCase{"C", {"", ".", ":"}}, LocaleCase{"C.UTF-8", {"", ".", ":"}},
                      LocaleCase{"en_US.UTF-8", {",", ".", ":"}},  // 12-hour %r format
                      LocaleCase{"de_DE.UTF-8", {".", ",", ":"}},
                      LocaleCase{"fi_FI.UTF-8", {"\u202f", ",", "."}}));

TEST(RegionalSettings, AnUnknownLocaleIsReportedMissing) {
  EXPECT_EQ(ReadRegionalSettingsOf("xx_NOWHERE.UTF-8"), std::nullopt);
}

// Runs with a changed environment and restores it afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RegionalSettings, FollowsTheUsersLocaleFromTheEnvironment) {
  // This check comes first so that a missing de_DE locale skips the test, instead of looking like
  // the environment was ignored.
  if (!ReadRegionalSettingsOf("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(ReadRegionalSettings(), (TFormatSettings{".", ",", ":"}));
}

TEST(RegionalSettings, ALocaleThatIsNotInstalledGivesTheNeutralSettings) {
  ScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(ReadRegionalSettings(), InvariantFormatSettings());
}

// Qt sets the process locale from the environment; parsing and formatting
// must still follow only the settings they are given.
TEST(RegionalSettings, ChangingTheProcessLocaleChangesNothing) {
  if (!ReadRegionalSettingsOf("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // Copied into a string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // Comma for thousands and point for decimals, the reverse of de_DE, so following the process
  // locale would show in both results.
  const TFormatSettings point{",", ".", ":"};
  const double parsed = StrToFloat("1.5", point);
  const std::string formatted = FormatSizeNumber(1234.5, point);
  // Restored before any expectation, so a failing check does not leave later tests running under
  // de_DE.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(parsed, 1.5);
  EXPECT_EQ(formatted, "1,234.5");
}

}  // namespace
}  // namespace durnmark
