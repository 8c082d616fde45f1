#pragma once

#include <chrono>
#include <memory>

#include "free_space_service.h"

namespace durnmark {

// Gives up on a query that has not answered in time. A dead NFS or CIFS
// server on a hard mount blocks statvfs() for ever; without a limit an
// unattended run would hang the scheduler's job indefinitely. The blocked
// query goes on in a detached thread and its late answer is dropped; while
// it is still blocked, further queries of the same volume fail at once
// instead of waiting once more.
class TimeLimitedFreeSpaceService : public FreeSpaceService {
 public:
  static constexpr std::chrono::milliseconds kDefaultLimit{10'000};

  explicit TimeLimitedFreeSpaceService(std::shared_ptr<FreeSpaceService> inner,
                                       std::chrono::milliseconds limit = kDefaultLimit);

  std::optional<VolumeSpace> Query(const std::string& drivePart) override;

 private:
  struct Shared;
  std::shared_ptr<FreeSpaceService> inner_;
  std::chrono::milliseconds limit_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace durnmark
