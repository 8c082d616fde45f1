#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace durnmark {

// A file operation that the system refused; carries its error number and the
// system's text for it, so that callers can word their own message.
class FileError : public std::runtime_error {
 public:
  FileError(int errorNumber, const std::string& path, const std::string& what);
  int ErrorNumber() const { return errorNumber_; }
  const std::string& Path() const { return path_; }
  const std::string& SystemText() const { return systemText_; }

 private:
  int errorNumber_;
  std::string path_;
  std::string systemText_;
};

// The system's text for an error number ("No such file or directory").
std::string SystemErrorText(int errorNumber);

// A file opened for a read-modify-write and locked exclusively against the
// other copies of the program (an advisory lock, held until destruction).
// A file that another copy replaced while this one waited for the lock is
// opened afresh, so the lock always belongs to the file the name names.
class LockedFile {
 public:
  enum class Mode { OpenExisting, OpenOrCreate };

  // nullopt when the file does not exist and mode is OpenExisting. A file that
  // exists but cannot be opened for reading and writing raises FileError.
  static std::optional<LockedFile> Open(const std::string& path, Mode mode);

  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&& other) noexcept;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile();

  const std::string& Path() const { return path_; }
  std::uint64_t Size() const;

  // Reads up to `length` bytes from `offset`; fewer only at the end.
  std::string ReadAt(std::uint64_t offset, std::size_t length) const;
  std::string ReadAll() const;

  // Writes the bytes after the current end and flushes them to the disk. On
  // any failure (a full disk) the file is cut back to its former size before
  // FileError is raised, so it never holds a part of the bytes.
  void Append(std::string_view bytes);

  // Replaces the whole content at once: the new content goes into a temporary
  // file beside this one, with the same permissions, is flushed, and is then
  // renamed over it. On failure the file is unchanged and FileError is raised.
  using Writer = std::function<void(std::string_view)>;
  void Replace(const std::function<void(const Writer&)>& produce);
  void Replace(std::string_view content);

 private:
  LockedFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
};

}  // namespace durnmark
