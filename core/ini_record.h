#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/size_units.h"

namespace durnmark {

// The settings as they travel between the windows and the settings file.
struct TIniRecord {
  std::string UNCPath;
  std::string INIPath;
  std::string MinFreeSpace;
  // A value no reader can judge would be useless to every later step, so a
  // fresh record starts with the unit that a missing key means.
  std::int32_t MinFreeSpaceDimension = SizeUnitGB;
  std::string SMTPServer;
  std::int32_t SMTPPort = 0;
  std::string SMTPUser;
  std::string SMTPPass;  // plain while in memory
  bool SMTPUseTLS = false;
  bool SMTPUseSSL = false;  // carried for compatibility; nothing reads or writes it
  std::string SMTPSubjectPrefix;
  std::string SMTPMailTo;
  // Extra trusted roots (a PEM file) for a relay with a private CA. Only an
  // administrator sets it, by hand; it is written back only when it was read.
  std::optional<std::string> SMTPCAFile;
  bool DumpDLL = false;
  bool UseLogFile = false;
  bool Autorun = false;
  bool SendMail = false;

  bool operator==(const TIniRecord&) const = default;
};

}  // namespace durnmark
