/*
 * Finds the program's path through /proc/self/exe, cuts file names to their folder, and finds a
 * path's mount point by climbing folders while the device number stays the same.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/executable_path.h"

namespace durnmark {

std::string ExecutableFilePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink adds no terminating zero and truncates silently, so a result that fills the whole
    // buffer may be cut; the buffer then doubles and the read repeats.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string FolderOfFile(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
}

std::string MountPointOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &info) != 0) return "/";
  // Climb while the parent lies on the same device; the last folder that
  // does is where the file system is mounted.
  std::string current = path;
  while (current.size() > 1 && current.back() == '/') current.pop_back();
  // A file is replaced by its folder; "/x" yields "/" through the max with 1.
  if (!S_ISDIR(info.st_mode)) current = current.substr(0, std::max<size_t>(current.rfind('/'), 1));
  if (stat(current.c_str(), &info) != 0) return "/";
  const dev_t device = info.st_dev;
  while (current != "/") {
    const auto slash = current.rfind('/');
    const std::string parent = slash == 0 ? "/" : current.substr(0, slash);
    struct stat parentInfo {};
    if (stat(parent.c_str(), &parentInfo) != 0 || parentInfo.st_dev != device) break;
    current = parent;
  }
  return current == "/" ? current : current + "/";
}

}  // namespace durnmark
