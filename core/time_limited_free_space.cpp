#include "time_limited_free_space.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace durnmark {

// State that a blocked query thread may still touch after the service is gone.
struct TimeLimitedFreeSpaceService::Shared {
  std::mutex mutex;
  std::set<std::string> blocked;  // volumes whose query has not answered yet
};

namespace {

struct PendingQuery {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  std::optional<VolumeSpace> result;
};

// A service that throws counts as a failed measurement. Kept as a function
// returning the optional: GCC 12 at -O2 leaves a local optional that was
// assigned from a throwing call in a try block with a garbage engaged flag.
std::optional<VolumeSpace> QueryCatchingAll(FreeSpaceService& service,
                                            const std::string& drivePart) noexcept {
  try {
    return service.Query(drivePart);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

TimeLimitedFreeSpaceService::TimeLimitedFreeSpaceService(std::shared_ptr<FreeSpaceService> inner,
                                                         std::chrono::milliseconds limit)
    : inner_(std::move(inner)), limit_(limit), shared_(std::make_shared<Shared>()) {}

std::optional<VolumeSpace> TimeLimitedFreeSpaceService::Query(const std::string& drivePart) {
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->blocked.insert(drivePart).second) return std::nullopt;
  }
  auto pending = std::make_shared<PendingQuery>();
  auto worker = [inner = inner_, shared = shared_, pending, drivePart] {
    const std::optional<VolumeSpace> result = QueryCatchingAll(*inner, drivePart);
    {
      std::lock_guard lock(shared->mutex);
      shared->blocked.erase(drivePart);
    }
    std::lock_guard lock(pending->mutex);
    pending->result = result;
    pending->done = true;
    pending->answered.notify_all();
  };
  try {
    std::thread(worker).detach();
  } catch (...) {
    std::lock_guard lock(shared_->mutex);
    shared_->blocked.erase(drivePart);
    return std::nullopt;
  }
  std::unique_lock lock(pending->mutex);
  if (!pending->answered.wait_for(lock, limit_, [&] { return pending->done; })) {
    return std::nullopt;
  }
  return pending->result;
}

}  // namespace durnmark
