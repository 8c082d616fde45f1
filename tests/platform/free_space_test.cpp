/*
 * Tests free and total space as DiskProbe reports them over the system FreeSpaceService, and tests
 * that service directly. A fresh 10 MiB tmpfs gives exact numbers for free bytes, totals, the MB
 * figure, formatted KB output and the strict minimum check. TimeLimitedFreeSpaceService is checked
 * to pass an answer through, and plain system queries check which path forms fail and that an
 * empty path measures the root.
 */
#include "platform/free_space.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/disk_probe.h"
#include "core/size_units.h"
#include "core/time_limited_free_space.h"
#include "platform/path_style.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
// Bytes in one MiB, 1024 * 1024.
constexpr std::int64_t kMiB = 1048576;

// A fresh 10 MiB tmpfs: the one volume whose free space is known exactly.
// Mounting needs root; elsewhere the exact tests are skipped.
class TmpfsVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/durnmark-tmpfs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mountPoint = pattern;
    // On a failed mount, the folder is removed and mountPoint cleared before skipping, so TearDown
    // sees nothing to unmount.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=10m") != 0) {
      const std::string reason = std::strerror(errno);
      fs::remove(mountPoint);
      mountPoint.clear();
      GTEST_SKIP() << "cannot mount a tmpfs here: " << reason;
    }
  }
  void TearDown() override {
    if (mountPoint.empty()) return;
    umount2(mountPoint.c_str(), MNT_DETACH);
    fs::remove(mountPoint);
  }

  void WriteFile(const std::string& name, std::int64_t bytes) {
    std::ofstream file(mountPoint + "/" + name, std::ios::binary);
    const std::string block(static_cast<size_t>(bytes), 'x');
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }

  std::string mountPoint;
  // Members are initialised in declaration order, so system must stay above probe, which is built
  // from it.
  std::shared_ptr<FreeSpaceService> system = CreateSystemFreeSpaceService();
  DiskProbe probe{*system, NativePathStyle()};
};

// With the given separators, 10 MiB is formatted as '10,240 KB'.
TEST_F(TmpfsVolume, AnEmptyVolumeHasAllItsBytesFree) {
  EXPECT_EQ(probe.GetFreeBytes(mountPoint), 10 * kMiB);
  EXPECT_EQ(probe.GetTotalBytes(mountPoint + "/"), 10 * kMiB);
  EXPECT_EQ(probe.GetFreeSpaceMB(mountPoint + "/"), 10.0);
  EXPECT_EQ(probe.FormatTotalSize(SizeUnitKB, mountPoint + "/", {",", ".", ":"}), "10,240 KB");
}

TEST_F(TmpfsVolume, WrittenBytesAreNoLongerFreeAndTheMinimumIsExclusive) {
  WriteFile("one-mib", kMiB);
  EXPECT_EQ(probe.GetFreeBytes(mountPoint), 9 * kMiB);
  EXPECT_FALSE(probe.IsAboveMinFreeSpace(9, SizeUnitMB, mountPoint + "/"));
  EXPECT_TRUE(probe.IsAboveMinFreeSpace(8.999, SizeUnitMB, mountPoint + "/"));
  EXPECT_EQ(probe.GetTotalBytes(mountPoint), 10 * kMiB);
}

TEST_F(TmpfsVolume, AFolderInsideTheVolumeMeasuresTheVolume) {
  fs::create_directory(mountPoint + "/sub dir");
  EXPECT_EQ(probe.GetTotalBytes(mountPoint + "/sub dir/"), 10 * kMiB);
}

TEST_F(TmpfsVolume, TheTimeLimitPassesAnAnswerThrough) {
  TimeLimitedFreeSpaceService limited(system);
  const auto space = limited.Query(mountPoint + "/");
  ASSERT_TRUE(space.has_value());
  EXPECT_EQ(space->totalBytes, 10 * kMiB);
}

// Drive letters, UNC and long-path prefixes, relative paths and missing folders all give no answer
// on this platform.
TEST(SystemFreeSpace, FormsThatDoNotExistHereFail) {
  const auto system = CreateSystemFreeSpaceService();
  for (const char* drivePart :
       {"C:", "\\\\server\\share", "\\\\?\\C:", "relative/dir", "/no/such/folder/for/durnmark"}) {
    EXPECT_EQ(system->Query(drivePart), std::nullopt) << drivePart;
  }
}

// The empty drive part is measured as '/', so both queries report the same total.
TEST(SystemFreeSpace, TheEmptyDrivePartMeasuresTheRoot) {
  const auto system = CreateSystemFreeSpaceService();
  const auto root = system->Query("/");
  const auto empty = system->Query("");
  ASSERT_TRUE(root && empty);
  EXPECT_EQ(empty->totalBytes, root->totalBytes);
  EXPECT_GT(root->totalBytes, 0);
}

}  // namespace
}  // namespace durnmark
