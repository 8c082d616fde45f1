/*
 * Reads and writes single keys of a settings file through FileAccess, on top of the text rules in
 * ini_text. A snapshot holds the decoded text once, and each typed read looks its key up in that
 * text again through Value. A write checks names and value first, then locks the file, decodes it,
 * sets the key with WithIniValue and replaces the file with the text encoded as before; any
 * FileError becomes EIniFileException.
 */
#include "core/ini_file.h"

#include "core/number_conversion.h"

namespace durnmark {

namespace {

bool FitsOnOneLine(const std::string& text) {
  // The length 3 keeps the NUL in the set; a plain literal would end at it and search only for CR
  // and LF.
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool IsValidSectionName(const std::string& section) {
  return FitsOnOneLine(section) && section.find(']') == std::string::npos;
}

bool IsValidKeyName(const std::string& key) {
  // A key starting with '[' or ';' would read back as a section or a comment, one holding '='
  // would split there, and an all-blank key would trim to nothing.
  return FitsOnOneLine(key) && key.find('=') == std::string::npos && !key.starts_with('[') &&
         !key.starts_with(';') && key.find_first_not_of(" \t") != std::string::npos;
}

[[noreturn]] void ThrowUnableToWrite(const std::string& fileName) {
  throw EIniFileException("Unable to write to " + fileName);
}

}  // namespace

IniSnapshot::IniSnapshot(const std::optional<std::string>& bytes)
    : text_(bytes ? DecodeIniBytes(*bytes).text : std::string()) {}

std::optional<std::string> IniSnapshot::Value(const std::string& section,
                                              const std::string& key) const {
  return FindIniValue(text_, section, key);
}

std::string IniSnapshot::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
  return Value(section, key).value_or(defaultValue);
}

std::int32_t IniSnapshot::ReadInteger(const std::string& section, const std::string& key,
                                      std::int32_t defaultValue) const {
  const auto value = Value(section, key);
  return value ? StrToIntDef(*value, defaultValue) : defaultValue;
}

bool IniSnapshot::ReadBool(const std::string& section, const std::string& key,
                           bool defaultValue) const {
  // The default enters as 1 or 0, so a missing or non-integer value returns exactly the default
  // given.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

IniSnapshot ReadIniFile(FileAccess& files, const std::string& fileName) {
  return IniSnapshot(files.ReadFile(fileName));
}

void WriteIniString(FileAccess& files, const std::string& fileName, const std::string& section,
                    const std::string& key, const std::string& value) {
  if (!IsValidSectionName(section) || !IsValidKeyName(key) || !FitsOnOneLine(value)) {
    ThrowUnableToWrite(fileName);
  }
  try {
    auto file = files.OpenLocked(fileName, OpenMode::OpenOrCreate);
    IniText text = DecodeIniBytes(file->ReadAll());
    text.text = WithIniValue(text.text, section, key, value);
    file->Replace(EncodeIniText(text));
  } catch (const FileError&) {
    ThrowUnableToWrite(fileName);
  }
}

}  // namespace durnmark
