#pragma once

#include <string>

#include "core/file_access.h"
#include "core/ini_record.h"
#include "core/password_protection.h"
#include "core/path_style.h"

namespace durnmark {

inline constexpr char kSettingsFileName[] = "Durnmark.ini";

struct SettingsFileContext {
  FileAccess& files;
  PasswordProtector& protector;
  PathStyle style;
};

// What reading found that the user should hear about.
struct IniReadReport {
  bool passwordNotLoaded = false;  // a protected password that could not be unprotected
  std::string passwordProblem;     // why, in plain words
};

// Reads "Durnmark.ini" in the folder (a delimiter is put between them unless
// the folder ends with one) into the record. Missing keys take their defaults;
// SettingsFilePath, when missing, leaves the record's value. A missing or
// unreadable file is no error.
IniReadReport P_ReadIniRecord(TIniRecord& record, const std::string& folder,
                              const SettingsFileContext& context);

// Writes the record key by key into INIPath followed directly by
// "Durnmark.ini" (no delimiter is added). The password is stored protected.
// Raises EIniFileException "Unable to write to <file>" at the first key that
// cannot be written, or EPasswordProtectionError before any key is written.
void P_WriteIniRecord(const TIniRecord& record, const SettingsFileContext& context);

}  // namespace durnmark
