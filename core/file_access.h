#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace durnmark {

// A file operation that the system refused; carries its error number and the
// system's text for it, so that callers can word their own message.
class FileError : public std::runtime_error {
 public:
  FileError(int errorNumber, std::string path, std::string systemText, const std::string& what)
      : std::runtime_error(what),
        errorNumber_(errorNumber),
        path_(std::move(path)),
        systemText_(std::move(systemText)) {}
  int ErrorNumber() const { return errorNumber_; }
  const std::string& Path() const { return path_; }
  const std::string& SystemText() const { return systemText_; }

 private:
  int errorNumber_;
  std::string path_;
  std::string systemText_;
};

// A file opened for a read-modify-write and locked exclusively against the
// other copies of the program (an advisory lock, held until destruction).
class LockedFile {
 public:
  virtual ~LockedFile() = default;

  virtual std::uint64_t Size() const = 0;

  // Reads up to `length` bytes from `offset`; fewer only at the end.
  virtual std::string ReadAt(std::uint64_t offset, std::size_t length) const = 0;
  std::string ReadAll() const { return ReadAt(0, static_cast<std::size_t>(Size())); }

  // Writes the bytes after the current end and flushes them to the disk. On
  // any failure (a full disk) the file is cut back to its former size before
  // FileError is raised, so it never holds a part of the bytes.
  virtual void Append(std::string_view bytes) = 0;

  // Replaces the whole content at once: the new content goes into a temporary
  // file beside this one, with the same permissions, is flushed, and is then
  // renamed over it; the lock moves to the new file. On failure the file is
  // unchanged and FileError (or whatever `produce` raised) is raised.
  using Writer = std::function<void(std::string_view)>;
  virtual void Replace(const std::function<void(const Writer&)>& produce) = 0;
  void Replace(std::string_view content) {
    Replace([&](const Writer& write) { write(content); });
  }
};

enum class OpenMode { OpenExisting, OpenOrCreate };

// The file operations that the program's own files need, from the system.
class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // Opens and locks a file, waiting for the lock; a file that another copy
  // replaced meanwhile is opened afresh, so the lock always belongs to the file
  // the name names. A link is followed. nullptr when the file does not exist
  // and mode is OpenExisting; FileError when it cannot be opened for reading
  // and writing or created.
  virtual std::unique_ptr<LockedFile> OpenLocked(const std::string& path, OpenMode mode) = 0;

  // The whole content of a file, or nullopt when it is missing or cannot be
  // read. Files are only ever replaced whole, so no lock is needed to read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;

  // A link to a folder counts as a folder.
  virtual bool DirectoryExists(const std::string& path) = 0;
  // Creates a folder with its missing parents; failures are left to the
  // write that follows.
  virtual void CreateDirectories(const std::string& path) noexcept = 0;
};

}  // namespace durnmark
