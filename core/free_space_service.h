#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace durnmark {

struct VolumeSpace {
  std::int64_t freeBytesAvailable = 0;  // free to the user the program runs as
  std::int64_t totalBytes = 0;
};

// Asks the system how much space the volume named by a drive part has.
// Implementations may be called from more than one thread at a time.
class FreeSpaceService {
 public:
  virtual ~FreeSpaceService() = default;
  // nullopt when the volume cannot be measured; never throws.
  virtual std::optional<VolumeSpace> Query(const std::string& drivePart) = 0;
};

}  // namespace durnmark
