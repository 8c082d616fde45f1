/*
 * Checks that TimeLimitedFreeSpaceService puts a time limit on another FreeSpaceService, so that a
 * query that does not answer in time counts as a failed measurement. A failed measurement shows as
 * nullopt from the service and as -1 through DiskProbe. HangingFreeSpaceService stands in for the
 * wrapped service: it blocks queries of "/dead/" on a condition variable until Release. While it
 * blocks, the tests check that other volumes still answer and that a volume still hanging fails
 * without a new query. They also check that a released volume is measured again, that a throwing
 * service fails cleanly, and that the wrapper can be destroyed while a query is stuck. TearDown
 * always releases the blocked query so its thread can finish.
 */
#include "core/time_limited_free_space.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/disk_probe.h"
#include "core/size_units.h"

namespace durnmark {
namespace {

using namespace std::chrono_literals;

// Blocks every query of "/dead/" until released, like statvfs() on a hard
// mount whose server is gone; other volumes answer at once.
class HangingFreeSpaceService : public FreeSpaceService {
 public:
  // Every call is counted, including the ones that block, so a test can tell whether the wrapper
  // passed a query through at all.
  std::optional<VolumeSpace> Query(const std::string& drivePart) override {
    ++calls;
    if (drivePart != "/dead/") return VolumeSpace{4096, 8192};
    std::unique_lock lock(mutex_);
    // The predicate form ignores spurious wakeups and returns at once if Release already ran
    // before this wait began.
    released_.wait(lock, [&] { return release_; });
    // One free byte of two differs from the live volume's 4096 of 8192, so a test can tell that
    // the released query's answer came through.
    return VolumeSpace{1, 2};
  }

  // The flag is set under the same mutex the waiters use, so a waiter cannot check the flag and
  // then miss the notification.
  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }

  // Atomic because Query runs on the wrapper's worker threads while the test thread reads the
  // count.
  std::atomic<int> calls{0};

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

class TimeLimitedFreeSpaceTest : public ::testing::Test {
 protected:
  // Without this release, a query still blocked on "/dead/" would keep its thread waiting after
  // the test ends.
  void TearDown() override { hanging->Release(); }

  // Shared ownership lets the hanging service outlive the wrapper while a blocked query still uses
  // it.
  std::shared_ptr<HangingFreeSpaceService> hanging = std::make_shared<HangingFreeSpaceService>();
  TimeLimitedFreeSpaceService service{hanging, 200ms};
  // Members initialise in declaration order, so the hanging service exists before the wrapper that
  // holds it, and the wrapper before the probe that uses it.
  DiskProbe probe{service, PathStyle::Posix};
};

TEST_F(TimeLimitedFreeSpaceTest, AQueryThatDoesNotAnswerCountsAsFailed) {
  EXPECT_EQ(probe.GetFreeBytes("/dead/"), -1);
  EXPECT_EQ(probe.GetFreeSpaceGB("/dead/"), -1.0);
  // Even a minimum of zero is not met, so a volume that cannot be measured never passes the check.
  EXPECT_FALSE(probe.IsAboveMinFreeSpace(0, SizeUnitGB, "/dead/"));
}

TEST_F(TimeLimitedFreeSpaceTest, OtherVolumesAnswerWhileOneHangs) {
  EXPECT_EQ(probe.GetFreeBytes("/dead/"), -1);
  // This query is answered while the "/dead/" query is still blocked in its own thread.
  EXPECT_EQ(probe.GetFreeBytes("/alive/"), 4096);
  EXPECT_EQ(probe.GetTotalBytes("/alive/"), 8192);
}

TEST_F(TimeLimitedFreeSpaceTest, AVolumeStillHangingFailsAtOnceWithoutANewQuery) {
  EXPECT_EQ(probe.GetFreeBytes("/dead/"), -1);
  const int callsBefore = hanging->calls;
  // The earlier query of "/dead/" is still blocked, so this one must fail without reaching the
  // wrapped service, which leaves the call count unchanged.
  EXPECT_EQ(probe.GetTotalBytes("/dead/"), -1);
  EXPECT_EQ(hanging->calls, callsBefore);
}

TEST_F(TimeLimitedFreeSpaceTest, AVolumeThatRecoversIsMeasuredAgain) {
  EXPECT_EQ(probe.GetFreeBytes("/dead/"), -1);
  hanging->Release();
  // The released query finishes in its own thread; wait for it to let go.
  std::int64_t bytes = -1;
  // This retries for up to 1000 × 5 ms, about five seconds, because the wrapper may still see the
  // volume as hanging until the released thread has returned.
  for (int i = 0; i < 1000 && bytes == -1; ++i) {
    bytes = probe.GetFreeBytes("/dead/");
    if (bytes == -1) std::this_thread::sleep_for(5ms);
  }
  // Only the released "/dead/" query returns 1 free byte, so this proves a fresh measurement was
  // made.
  EXPECT_EQ(bytes, 1);
}

TEST(TimeLimitedFreeSpace, AFailingOrThrowingServiceIsAFailedMeasurement) {
  struct Throwing : FreeSpaceService {
    std::optional<VolumeSpace> Query(const std::string&) override {
      throw std::runtime_error("broken");
    }
  };
  // A thrown exception must become nullopt well before the five-second limit, not surface to the
  // caller.
  TimeLimitedFreeSpaceService service(std::make_shared<Throwing>(), 5s);
  EXPECT_EQ(service.Query("/x/"), std::nullopt);
  EXPECT_EQ(service.Query("/x/"), std::nullopt);  // not left marked as hanging
}

TEST(TimeLimitedFreeSpace, TheServiceMayGoAwayWhileAQueryHangs) {
  auto hanging = std::make_shared<HangingFreeSpaceService>();
  {
    TimeLimitedFreeSpaceService service(hanging, 50ms);
    // After 50 ms this gives up, while the worker thread stays blocked inside the hanging service.
    EXPECT_EQ(service.Query("/dead/"), std::nullopt);
  }
  // The release comes after the wrapper is destroyed, so the blocked query must be able to finish
  // with no wrapper left.
  hanging->Release();
}

}  // namespace
}  // namespace durnmark
