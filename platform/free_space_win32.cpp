/*
 * Reports a volume's free and total bytes on Windows. Query makes the drive part end in a
 * backslash, converts it from UTF-8 to UTF-16 and asks GetDiskFreeSpaceExW.
 * CreateSystemFreeSpaceService hands the implementation out behind the FreeSpaceService interface.
 */
#include <windows.h>

#include <string>

#include "platform/free_space.h"

namespace durnmark {

namespace {

std::wstring ToWide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  // The counted size includes the terminating null, so the string holds size - 1 characters; a
  // failed conversion (size 0) gives an empty string.
  std::wstring result(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
  return result;
}

class WindowsFreeSpaceService : public FreeSpaceService {
 public:
  std::optional<VolumeSpace> Query(const std::string& drivePart) override {
    // "\" alone is the root of the current drive.
    std::string directory = drivePart;
    // A backslash is added only when missing, so "D:\" is not doubled.
    if (!directory.ends_with('\\')) directory += '\\';
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(ToWide(directory).c_str(), &available, &total, &totalFree)) {
      return std::nullopt;
    }
    // Only the space free to the caller and the total are reported; totalFree is read but dropped.
    return VolumeSpace{static_cast<std::int64_t>(available.QuadPart),
                       static_cast<std::int64_t>(total.QuadPart)};
  }
};

}  // namespace

std::shared_ptr<FreeSpaceService> CreateSystemFreeSpaceService() {
  return std::make_shared<WindowsFreeSpaceService>();
}

}  // namespace durnmark
