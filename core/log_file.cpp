#include "core/log_file.h"

#include <cstdio>
#include <memory>

#include "core/log_text.h"

namespace durnmark {

namespace {

// Big enough to read at the speed of the disk, small enough not to matter
// in memory.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

constexpr const char* kNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";

// The file name appears as the caller passed it: the program passes the
// absolute name it built itself, and a library function does not consult the
// process-wide current folder to expand anything else.
std::string CannotCreate(const std::string& fileName, const FileError& error) {
  return "Cannot create file \"" + fileName + "\". " + error.SystemText();
}

std::string CannotOpen(const std::string& fileName, const FileError& error) {
  return "Cannot open file \"" + fileName + "\". " + error.SystemText();
}

bool IsPathDelimiter(char c, PathStyle style) {
  return style == PathStyle::Windows ? c == '\\' || c == ':' : c == '/';
}

char FolderDelimiter(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

// Everything before the last delimiter. The delimiter stays when dropping it
// would not leave a folder: the root ("/", "C:\") or a drive ("C:").
std::string FolderPart(const std::string& fileName, PathStyle style) {
  std::size_t last = fileName.size();
  while (last > 0 && !IsPathDelimiter(fileName[last - 1], style)) --last;
  if (last == 0) return {};
  const std::size_t delimiter = last - 1;
  const bool keep = delimiter == 0 || fileName[delimiter] != FolderDelimiter(style) ||
                    IsPathDelimiter(fileName[delimiter - 1], style);
  return fileName.substr(0, keep ? last : delimiter);
}

// "<time stamp>  <text>" CR LF for each text, each with its own time. The
// text goes in as it is, line breaks too; only bytes that are not UTF-8
// become U+FFFD, as one such message would make the log unwritable for good.
std::string FrameLines(const LogContext& log, const std::vector<std::string>& texts) {
  std::string lines;
  for (const std::string& text : texts) {
    lines += FormatLogTimeStamp(log.now(), log.settings);
    lines += "  ";
    lines += ToValidUtf8(text);
    lines += "\r\n";
  }
  return lines;
}

std::unique_ptr<LockedFile> OpenLog(const LogContext& log, const std::string& fileName) {
  try {
    return log.files.OpenLocked(fileName, OpenMode::OpenOrCreate);
  } catch (const FileError& error) {
    // Opening for reading and writing at once: what fails here is nearly
    // always the writing side (missing folder, read-only volume, a folder by
    // that name, no permission), so it is a file that cannot be created.
    throw EFCreateError(CannotCreate(fileName, error));
  }
}

// Failures to read are told apart from those to write.
std::uint64_t SizeOf(const LockedFile& file, const std::string& fileName) {
  try {
    return file.Size();
  } catch (const FileError& error) {
    throw EFOpenError(CannotOpen(fileName, error));
  }
}

std::string ReadPiece(const LockedFile& file, const std::string& fileName, std::uint64_t offset) {
  try {
    return file.ReadAt(offset, kReadPiece);
  } catch (const FileError& error) {
    throw EFOpenError(CannotOpen(fileName, error));
  }
}

template <typename Piece>
void ReadInPieces(const LockedFile& file, const std::string& fileName, Piece&& piece) {
  const std::uint64_t size = SizeOf(file, fileName);
  for (std::uint64_t offset = 0; offset < size;) {
    const std::string bytes = ReadPiece(file, fileName, offset);
    if (bytes.empty()) break;
    piece(std::string_view(bytes));
    offset += bytes.size();
  }
}

// Reads the whole log through the reader; raises EEncodingError at the first
// byte that is not valid UTF-8.
void ReadLog(const LockedFile& file, const std::string& fileName, LogTextReader& reader) {
  ReadInPieces(file, fileName, [&](std::string_view bytes) {
    if (!reader.Feed(bytes)) throw EEncodingError(kNoMapping);
  });
  if (!reader.Finish()) throw EEncodingError(kNoMapping);
}

// The state of the log as found: empty, canonical, or to be rewritten.
enum class LogState { Empty, Canonical, Other };

LogState InspectLog(const LockedFile& file, const std::string& fileName) {
  LogTextReader reader;
  bool empty = true;
  ReadInPieces(file, fileName, [&](std::string_view bytes) {
    empty = false;
    if (!reader.Feed(bytes)) throw EEncodingError(kNoMapping);
  });
  if (empty) return LogState::Empty;
  if (!reader.Finish()) throw EEncodingError(kNoMapping);
  return reader.IsCanonical() ? LogState::Canonical : LogState::Other;
}

// The earlier content in canonical form, then the new lines, written to a
// new file that takes the log's place only when complete.
void RewriteLog(LockedFile& file, const std::string& fileName, std::string_view lines) {
  file.Replace([&](const LockedFile::Writer& write) {
    LogTextReader reader(write);
    ReadLog(file, fileName, reader);
    write(lines);
  });
}

void WriteLines(LockedFile& file, const std::string& fileName, const std::string& lines) {
  const LogState state = InspectLog(file, fileName);
  try {
    switch (state) {
      case LogState::Empty:
        // The BOM goes in place too: a log created beforehand in a folder
        // where the program may not create files must stay writable.
        file.Append(std::string(kUtf8Bom) + lines);
        break;
      case LogState::Canonical:
        file.Append(lines);
        break;
      case LogState::Other:
        RewriteLog(file, fileName, lines);
        break;
    }
  } catch (const FileError& error) {
    throw EFCreateError(CannotCreate(fileName, error));
  }
}

}  // namespace

void P_ForceFileDirectory(const LogContext& log, const std::string& fileName) {
  const std::string folder = FolderPart(fileName, log.style);
  if (folder.empty() || log.files.DirectoryExists(folder)) return;
  log.files.CreateDirectories(folder);
}

std::string FormatLogTimeStamp(const std::tm& localTime, const TFormatSettings& settings) {
  char date[32];
  std::snprintf(date, sizeof date, "%04lld-%02d-%02d ", localTime.tm_year + 1900LL,
                localTime.tm_mon + 1, localTime.tm_mday);
  const auto twoDigits = [](int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
  };
  const std::string& separator = settings.TimeSeparator;
  return date + twoDigits(localTime.tm_hour) + separator + twoDigits(localTime.tm_min) + separator +
         twoDigits(localTime.tm_sec);
}

void P_AppendLogLine(const LogContext& log, const std::string& fileName, const std::string& text) {
  P_AppendLogLines(log, fileName, {text});
}

// The log is canonical nearly always, and then the new lines are appended in
// place after one reading pass; only a file that is not (no BOM, other line
// breaks, a last line without break) is rewritten, once.
//
// A process killed during the in-place write may leave the start of its lines
// without the final CR LF. The next append treats that like any last line
// without break: it stays as a line of its own, and the new lines follow it.
// Only a cut inside a multi-byte character leaves bytes that are not UTF-8;
// those the next append refuses like any such file, and leaves as they are.
//
// An empty list writes nothing: not even the folder or the file is created.
void P_AppendLogLines(const LogContext& log, const std::string& fileName,
                      const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  P_ForceFileDirectory(log, fileName);
  const std::unique_ptr<LockedFile> file = OpenLog(log, fileName);
  // Stamped while holding the lock, so that the lines of several copies of
  // the program stand in the file in the order of their times.
  WriteLines(*file, fileName, FrameLines(log, texts));
}

std::string CollapseWhitespace(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  bool inRun = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank || !inRun) result += blank ? ' ' : c;
    inRun = blank;
  }
  return result;
}

}  // namespace durnmark
