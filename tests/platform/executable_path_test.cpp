/*
 * Tests the helpers that find the running program's file, cut a path down to its folder, and find
 * the mount point that holds a path.
 */
#include "platform/executable_path.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace durnmark {
namespace {

// The test binary is durnmark_tests, so the absolute path must end in that name.
TEST(ExecutablePath, IsTheRunningProgramFile) {
  const std::string path = ExecutableFilePath();
  EXPECT_TRUE(path.starts_with("/")) << path;
  EXPECT_EQ(std::filesystem::path(path).filename(), "durnmark_tests");
}

TEST(ExecutablePath, FolderOfAFileEndsWithItsDelimiter) {
  // The folder keeps its trailing slash, and a bare name without a slash gives the empty string.
  EXPECT_EQ(FolderOfFile("/opt/x/durnmark"), "/opt/x/");
  EXPECT_EQ(FolderOfFile("/durnmark"), "/");
  EXPECT_EQ(FolderOfFile("durnmark"), "");
}

TEST(ExecutablePath, TheMountPointHoldsThePath) {
  testing::TempFolder temp("durnmark-mount");
  const std::string mountPoint = temp.Path().string() + "/vol ume";
  std::filesystem::create_directories(mountPoint + "/sub/dir");
  // The mount point's name contains a space; where mounting is not permitted, the test is skipped.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  // The folders are made again because the new mount hides the ones created beneath the mount
  // point before it.
  std::filesystem::create_directories(mountPoint + "/sub/dir");
  { std::ofstream(mountPoint + "/sub/dir/durnmark") << "x"; }
  EXPECT_EQ(MountPointOf(mountPoint + "/sub/dir/durnmark"), mountPoint + "/");
  EXPECT_EQ(MountPointOf(mountPoint + "/sub/dir/"), mountPoint + "/");
  EXPECT_EQ(MountPointOf(mountPoint), mountPoint + "/");
  umount2(mountPoint.c_str(), MNT_DETACH);
  // After detaching, a missing path and a relative path both yield the root.
  EXPECT_EQ(MountPointOf("/no/such/path"), "/");
  EXPECT_EQ(MountPointOf("relative"), "/");
}

}  // namespace
}  // namespace durnmark
