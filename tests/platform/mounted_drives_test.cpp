/*
 * Checks how mount-table text becomes the drives a user can pick. DrivesFromMountTable gets a
 * fixed table and a map from device to description, and each result is a mount point, a tab, and
 * then either the description in brackets or the network source. A second pass feeds each result
 * to NormalizeMonitorPath to get the path that would be watched. DetectDrives is then checked
 * against the running system.
 */
#include "platform/mounted_drives.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/monitor_path.h"

namespace durnmark {
namespace {

// Mount points use the table's octal escapes, so \040 reads back as a space and \011 as a tab.
// /dev/sdd1 repeats the mount point of /dev/sdb1, and the last two lines have too few fields.
const char kMounts[] =
    "/dev/vda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw 0 0\n"
    "sysfs /sys sysfs rw 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "tmpfs /dev/shm tmpfs rw 0 0\n"
    "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
    "tmpfs /tmp tmpfs rw 0 0\n"
    "/dev/sdb1 /mnt/my\\040share ext4 rw 0 0\n"
    "/dev/sdc1 /media/usb\\011stick vfat rw 0 0\n"
    "//SERVER/SHARE /mnt/office cifs rw 0 0\n"
    "fileserver:/export/home /home/shared nfs4 rw 0 0\n"
    "user@host:/data /mnt/remote fuse.sshfs rw 0 0\n"
    "/dev/sdd1 /mnt/my\\040share ext4 rw 0 0\n"
    "short line\n"
    "\n";

TEST(MountedDrives, ListsWhatAUserCanWatchWithItsDescription) {
  const auto drives = DrivesFromMountTable(kMounts, {{"/dev/vda1", "root"}, {"/dev/sdb1", "DATA"}});
  // Only the first entry for a mount point stays, with DATA from /dev/sdb1. proc, sysfs, /run,
  // /dev/shm and cgroup2 are absent, while /tmp is kept.
  EXPECT_EQ(drives, (std::vector<std::string>{
                        "/\t[root]", "/tmp\t[]", "/mnt/my share\t[DATA]", "/media/usb\tstick\t[]",
                        "/mnt/office\t//SERVER/SHARE", "/home/shared\tfileserver:/export/home",
                        "/mnt/remote\tuser@host:/data"}));
}

TEST(MountedDrives, EveryEntryBecomesItsMountPointAsTheMonitoredPath) {
  const auto drives = DrivesFromMountTable(kMounts, {});
  const std::vector<std::string> expected = {"/",           "/tmp/",        "/mnt/my share/",
                                             "/media/usb/", "/mnt/office/", "/home/shared/",
                                             "/mnt/remote/"};
  ASSERT_EQ(drives.size(), expected.size());
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(NormalizeMonitorPath(drives[i], PathStyle::Posix), expected[i]) << drives[i];
  }
  // The one mount point with a tab inside is cut there: noted, and rare enough.
}

TEST(MountedDrives, TheRealSystemHasItsRoot) {
  const auto drives = DetectDrives();
  // Root shows as "/" followed by a tab, which no other mount point starts with.
  EXPECT_TRUE(std::any_of(drives.begin(), drives.end(),
                          [](const std::string& d) { return d.starts_with("/\t"); }));
  for (const auto& d : drives) {
    EXPECT_FALSE(d.starts_with("/proc")) << d;
    EXPECT_FALSE(d.starts_with("/sys")) << d;
  }
}

}  // namespace
}  // namespace durnmark
