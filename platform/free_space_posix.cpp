#include <sys/statvfs.h>

#include <cstdint>
#include <limits>

#include "platform/free_space.h"

namespace durnmark {

namespace {

std::int64_t BytesOf(std::uint64_t blocks, std::uint64_t blockSize) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (blockSize != 0 && blocks > kMax / blockSize) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(blocks * blockSize);
}

// Drive letters and shares do not exist here and fail; an absolute folder is
// measured itself; the empty drive part means the root, as "\" means the
// current drive's root on Windows.
class StatvfsFreeSpaceService : public FreeSpaceService {
 public:
  std::optional<VolumeSpace> Query(const std::string& drivePart) override {
    if (!drivePart.empty() && drivePart.front() != '/') return std::nullopt;
    std::string directory = drivePart.empty() ? "/" : drivePart;
    if (!directory.ends_with('/')) directory += '/';  // must name a folder
    struct statvfs info {};
    if (statvfs(directory.c_str(), &info) != 0) return std::nullopt;
    return VolumeSpace{BytesOf(info.f_bavail, info.f_frsize),
                       BytesOf(info.f_blocks, info.f_frsize)};
  }
};

}  // namespace

std::shared_ptr<FreeSpaceService> CreateSystemFreeSpaceService() {
  return std::make_shared<StatvfsFreeSpaceService>();
}

}  // namespace durnmark
