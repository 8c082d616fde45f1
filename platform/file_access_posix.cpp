#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <filesystem>

#include "platform/file_access.h"

namespace durnmark {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void ThrowErrno(const std::string& path, const char* operation) {
  const int error = errno;
  const std::string text = SystemErrorText(error);
  throw FileError(error, path, text, std::string(operation) + " " + path + ": " + text);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(path, "write");
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

int LockInterruptibly(int fd) {
  int result;
  do {
    result = flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result;
}

// True when the name still names the file behind the descriptor.
bool NameStillNamesFile(const std::string& path, int fd) {
  struct stat byName {}, byFd {};
  if (stat(path.c_str(), &byName) != 0 || fstat(fd, &byFd) != 0) return false;
  return byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

void SyncFolder(const std::string& path) {
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);  // makes the rename durable; a failure here loses nothing already there
  close(folder);
}

// Removes the temporary files that a replace killed before its rename left
// beside the file. Only the holder of the lock replaces, so while we hold it
// any that exist are left over.
void RemoveStaleTemporaries(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
  DIR* folder = opendir(FolderOf(path).c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
      unlinkat(dirfd(folder), entry->d_name, 0);
    }
  }
  closedir(folder);
}

// Removes a temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& beside) : name_(beside + ".tmp-XXXXXX") {
    fd_ = mkostemp(name_.data(), O_CLOEXEC);
    if (fd_ < 0) ThrowErrno(beside, "create a temporary file beside");
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) unlink(name_.c_str());
  }
  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  int Release() {
    kept_ = true;
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool kept_ = false;
};

// A link is followed to its file, so that replacing the content keeps the
// link and writes where it points.
std::string FollowLinks(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string result = resolved;
  free(resolved);
  return result;
}

}  // namespace

std::string SystemErrorText(int errorNumber) {
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  return strerror_r(errorNumber, buffer, sizeof buffer);
}

namespace {

class PosixLockedFile : public LockedFile {
 public:
  PosixLockedFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixLockedFile() override { close(fd_); }  // closing releases the lock
  PosixLockedFile(const PosixLockedFile&) = delete;
  PosixLockedFile& operator=(const PosixLockedFile&) = delete;

  std::uint64_t Size() const override;
  std::string ReadAt(std::uint64_t offset, std::size_t length) const override;
  void Append(std::string_view bytes) override;
  void Replace(const std::function<void(const Writer&)>& produce) override;
  using LockedFile::Replace;

 private:
  std::string path_;
  int fd_;
};

std::uint64_t PosixLockedFile::Size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) ThrowErrno(path_, "stat");
  return static_cast<std::uint64_t>(info.st_size);
}

std::string PosixLockedFile::ReadAt(std::uint64_t offset, std::size_t length) const {
  std::string buffer(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = pread(fd_, buffer.data() + done, length - done,
                            static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(path_, "read");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  buffer.resize(done);
  return buffer;
}

void PosixLockedFile::Append(std::string_view bytes) {
  const std::uint64_t oldSize = Size();
  try {
    if (lseek(fd_, 0, SEEK_END) < 0) ThrowErrno(path_, "seek");
    WriteAll(fd_, bytes, path_);
    if (fdatasync(fd_) != 0) ThrowErrno(path_, "flush");
  } catch (...) {
    // Leave no part of the new bytes behind; the earlier content stays.
    if (ftruncate(fd_, static_cast<off_t>(oldSize)) == 0) fdatasync(fd_);
    throw;
  }
}

void PosixLockedFile::Replace(const std::function<void(const Writer&)>& produce) {
  struct stat original {};
  if (fstat(fd_, &original) != 0) ThrowErrno(path_, "stat");
  RemoveStaleTemporaries(path_);
  TemporaryFile temporary(path_);
  // Lock the new file before it takes the name, so the lock moves with it.
  if (LockInterruptibly(temporary.Fd()) != 0) ThrowErrno(temporary.Name(), "lock");
  produce([&](std::string_view bytes) { WriteAll(temporary.Fd(), bytes, temporary.Name()); });
  if (fchmod(temporary.Fd(), original.st_mode & 07777) != 0) ThrowErrno(temporary.Name(), "chmod");
  if (fchown(temporary.Fd(), original.st_uid, original.st_gid) != 0) {
    // Only root can give a file away; the mode bits already match.
  }
  if (fsync(temporary.Fd()) != 0) ThrowErrno(temporary.Name(), "flush");
  if (rename(temporary.Name().c_str(), path_.c_str()) != 0) ThrowErrno(path_, "rename over");
  close(fd_);  // releases the lock of the old file; waiters there will reopen
  fd_ = temporary.Release();
  SyncFolder(path_);
}

class PosixFileAccess : public FileAccess {
 public:
  std::unique_ptr<LockedFile> OpenLocked(const std::string& name, OpenMode mode) override {
    const int flags = O_RDWR | O_CLOEXEC | (mode == OpenMode::OpenOrCreate ? O_CREAT : 0);
    for (;;) {
      const int fd = open(name.c_str(), flags, 0666);
      if (fd < 0) {
        if (errno == ENOENT && mode == OpenMode::OpenExisting) return nullptr;
        ThrowErrno(name, "open");
      }
      if (LockInterruptibly(fd) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        ThrowErrno(name, "lock");
      }
      // Resolved only now: a link to a file that the open has just created
      // resolves only once that file exists.
      const std::string path = FollowLinks(name);
      if (NameStillNamesFile(path, fd)) return std::make_unique<PosixLockedFile>(path, fd);
      close(fd);  // replaced or removed while we waited: take the new one
    }
  }

  std::optional<std::string> ReadFile(const std::string& path) override {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return content;
  }

  bool DirectoryExists(const std::string& path) override {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  void CreateDirectories(const std::string& path) noexcept override {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
  }
};

}  // namespace

FileAccess& SystemFileAccess() {
  static PosixFileAccess access;
  return access;
}

}  // namespace durnmark
