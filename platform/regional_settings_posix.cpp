#include <langinfo.h>
#include <locale.h>

#include <string_view>

#include "platform/regional_settings.h"

namespace durnmark {

namespace {

// The text between the hour and the minute of a time format such as
// "%H:%M:%S" (":") or "%H.%M.%S" ("."); "%r" is the 12-hour format.
std::string TimeSeparatorOf(locale_t locale) {
  std::string_view format = nl_langinfo_l(T_FMT, locale);
  if (format.find("%r") != std::string_view::npos) format = nl_langinfo_l(T_FMT_AMPM, locale);
  if (format.find("%T") != std::string_view::npos || format.find("%R") != std::string_view::npos) {
    return ":";
  }
  for (std::string_view hour : {"%H", "%I", "%k", "%l", "%OH", "%OI", "%EH"}) {
    const size_t at = format.find(hour);
    if (at == std::string_view::npos) continue;
    const size_t start = at + hour.size();
    const size_t end = format.find('%', start);
    if (end == std::string_view::npos || end == start) break;
    return std::string(format.substr(start, end - start));
  }
  return ":";
}

TFormatSettings SettingsOf(locale_t locale) {
  const std::string_view decimal = nl_langinfo_l(RADIXCHAR, locale);
  return TFormatSettings{std::string(nl_langinfo_l(THOUSEP, locale)),
                         std::string(decimal.empty() ? "." : decimal), TimeSeparatorOf(locale)};
}

std::optional<TFormatSettings> ReadFromLocale(const char* name) {
  // newlocale() reads LC_ALL, LC_NUMERIC, LC_TIME and LANG itself for "".
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, name, nullptr);
  if (locale == nullptr) return std::nullopt;
  TFormatSettings settings = SettingsOf(locale);
  freelocale(locale);
  return settings;
}

}  // namespace

TFormatSettings ReadRegionalSettings() {
  // A locale named in the environment but not installed: use the neutral one.
  return ReadFromLocale("").value_or(InvariantFormatSettings());
}

std::optional<TFormatSettings> ReadRegionalSettingsOf(const std::string& localeName) {
  return ReadFromLocale(localeName.c_str());
}

}  // namespace durnmark
