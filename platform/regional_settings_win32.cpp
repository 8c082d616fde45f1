/*
 * Reads the thousand, decimal and time separators from the Windows locale data, for the user's
 * default locale or for a named one once the name is checked. Each value is converted from UTF-16
 * to UTF-8. A value the system cannot give falls back to "", "." or ":" respectively.
 */
#include <windows.h>

#include "platform/regional_settings.h"

namespace durnmark {

namespace {

std::string ToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // A size of 1 is the terminator alone, so empty text and a failure both give "".
  if (size <= 1) return "";
  std::string result(static_cast<size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring ToWide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
  return result;
}

std::string LocaleText(const wchar_t* locale, LCTYPE type, const char* fallback) {
  // A value longer than 15 characters plus its terminator makes the call fail, and the fallback is
  // used.
  wchar_t buffer[16] = {};
  if (GetLocaleInfoEx(locale, type, buffer, 16) == 0) return fallback;
  return ToUtf8(buffer);
}

TFormatSettings SettingsOf(const wchar_t* locale) {
  TFormatSettings settings;
  settings.ThousandSeparator = LocaleText(locale, LOCALE_STHOUSAND, "");
  settings.DecimalSeparator = LocaleText(locale, LOCALE_SDECIMAL, ".");
  settings.TimeSeparator = LocaleText(locale, LOCALE_STIME, ":");
  return settings;
}

}  // namespace

TFormatSettings ReadRegionalSettings() { return SettingsOf(LOCALE_NAME_USER_DEFAULT); }

std::optional<TFormatSettings> ReadRegionalSettingsOf(const std::string& localeName) {
  const std::wstring name = ToWide(localeName);
  // An unknown name gives nullopt instead of falling back to defaults.
  if (!IsValidLocaleName(name.c_str())) return std::nullopt;
  return SettingsOf(name.c_str());
}

}  // namespace durnmark
