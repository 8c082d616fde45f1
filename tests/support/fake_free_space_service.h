#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/free_space_service.h"

namespace durnmark::testing {

// Answers from a table of volumes and records each drive part it was asked
// for; a drive part not in the table cannot be measured.
class FakeFreeSpaceService : public FreeSpaceService {
 public:
  void SetVolume(const std::string& drivePart, std::int64_t freeBytes, std::int64_t totalBytes) {
    std::lock_guard lock(mutex_);
    volumes_[drivePart] = VolumeSpace{freeBytes, totalBytes};
  }

  std::optional<VolumeSpace> Query(const std::string& drivePart) override {
    std::lock_guard lock(mutex_);
    queries_.push_back(drivePart);
    const auto it = volumes_.find(drivePart);
    if (it == volumes_.end()) return std::nullopt;
    return it->second;
  }

  std::vector<std::string> Queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, VolumeSpace> volumes_;
  std::vector<std::string> queries_;
};

}  // namespace durnmark::testing
