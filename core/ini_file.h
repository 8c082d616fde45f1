#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/file_access.h"
#include "core/ini_text.h"

namespace durnmark {

// A key could not be written: "Unable to write to <file name>".
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The keys of a settings file as read at one moment. A missing or unreadable
// file reads as a file without keys, so that every key takes its default.
class IniSnapshot {
 public:
  explicit IniSnapshot(const std::optional<std::string>& bytes);

  std::optional<std::string> Value(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal, or hexadecimal after "$" or "0x"; anything else gives the default.
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t defaultValue) const;
  // An integer: 0 is false, anything else true; not an integer gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

 private:
  std::string text_;
};

IniSnapshot ReadIniFile(FileAccess& files, const std::string& fileName);

// Sets one key. The file is locked against the other copies of the program,
// and replaced whole, so it holds either its former content or that one key
// changed. A missing file is created, but not its folder. Raises
// EIniFileException "Unable to write to <fileName>"; the file is then unchanged.
// Names and values cannot hold line breaks or NUL: such a key would turn into
// other keys, so it is refused in the same way.
void WriteIniString(FileAccess& files, const std::string& fileName, const std::string& section,
                    const std::string& key, const std::string& value);

}  // namespace durnmark
