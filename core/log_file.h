#pragma once

#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_access.h"
#include "core/format_settings.h"
#include "core/path_style.h"

namespace durnmark {

// The log file could not be opened for reading:
// "Cannot open file \"<path>\". <system text>"
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The log file could not be created or written:
// "Cannot create file \"<path>\". <system text>"
class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The log file is not valid UTF-8:
// "No mapping for the Unicode character exists in the target multi-byte code page"
class EEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What appending to a log needs from outside: the files, the path rules, the
// regional time separator and the local time.
struct LogContext {
  FileAccess& files;
  PathStyle style;
  TFormatSettings settings;
  std::function<std::tm()> now;  // local time
};

// Creates the folder of a file name with its missing parents, when it has a
// folder part that does not exist yet; failures show in the write that follows.
void P_ForceFileDirectory(const LogContext& log, const std::string& fileName);

// "yyyy-mm-dd hh:nn:ss" with the regional time separator in place of ":".
std::string FormatLogTimeStamp(const std::tm& localTime, const TFormatSettings& settings);

// Appends "<time stamp>  <text>" + CR LF to the log, a UTF-8 file with BOM and
// CR LF line ends. Raises EFOpenError, EFCreateError or EEncodingError; the
// file then holds what it held before.
void P_AppendLogLine(const LogContext& log, const std::string& fileName, const std::string& text);

// As P_AppendLogLine for several lines at once, each with its own time stamp
// frame, in one pass over the file.
void P_AppendLogLines(const LogContext& log, const std::string& fileName,
                      const std::vector<std::string>& texts);

// Every tab becomes a blank and every run of blanks one blank.
std::string CollapseWhitespace(const std::string& text);

}  // namespace durnmark
