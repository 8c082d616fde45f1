/*
 * Tests the locked file opened through SystemFileAccess: an flock held for the object's lifetime,
 * Append, and Replace by way of a temporary file in the same folder. Helpers read and write raw
 * bytes, list a folder, and inspect the kernel's lock table. A child process started from the file
 * helper binary competes for the same lock. Each test runs in its own folder under /tmp, which
 * TearDown removes; the full-volume cases mount a tiny tmpfs and are skipped where that is not
 * allowed.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns bare file names, so tests can compare a folder's contents without paths.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// True when the kernel lists the process as waiting for an flock on the file.
bool WaitsForLock(pid_t pid, const fs::path& file) {
  // Looks for a /proc/locks line that is a waiting FLOCK entry, marked '-> '. The pid must stand
  // between spaces and the inode must follow a colon, so neither number can match inside a longer
  // one.
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string owner = " " + std::to_string(pid) + " ";
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("-> FLOCK") != std::string::npos && line.find(owner) != std::string::npos &&
        line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// True when another open of the file cannot take the lock now.
bool IsLocked(const fs::path& file) {
  // Opens a second descriptor. flock locks belong to open file descriptions, so this one conflicts
  // with the holder even in the same process. LOCK_NB makes it answer EWOULDBLOCK at once instead
  // of waiting, and close releases any lock it did take.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

// Polls until the condition holds; false after the limit, which only guards
// against a hang and is not a speed goal.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class LockedFileTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, so afterwards the array holds the new folder's name.
  void SetUp() override {
    char pattern[] = "/tmp/durnmark-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder / "file";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Each call opens through a fresh SystemFileAccess and takes the lock at path in the given mode.
  std::unique_ptr<LockedFile> Open(OpenMode mode = OpenMode::OpenOrCreate) {
    return SystemFileAccess().OpenLocked(path, mode);
  }

  fs::path folder;
  fs::path path;
};

// The child blocks on the lock held here, so B is appended before the child's C. Releasing the
// lock lets the child finish with exit code 0.
TEST_F(LockedFileTest, ASecondProcessWaitsForTheLock) {
  WriteBytes(path, "a");
  auto file = Open();
  ChildProcess other(DURNMARK_FILE_HELPER, {"locked-append", path, "C"});
  ASSERT_TRUE(WaitUntil([&] { return WaitsForLock(other.Pid(), path); }));
  file->Append("B");
  EXPECT_EQ(ReadBytes(path), "aB");
  file.reset();  // releases the lock
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_EQ(ReadBytes(path), "aBC");
}

// Replace swaps in a new file while the child waits on the old one. The child must notice, reopen
// and append to the new file, giving 'new+C', and no temporary may be left.
TEST_F(LockedFileTest, AFileReplacedWhileWaitingIsOpenedAfresh) {
  WriteBytes(path, "old");
  auto file = Open();
  ChildProcess other(DURNMARK_FILE_HELPER, {"locked-append", path, "+C"});
  ASSERT_TRUE(WaitUntil([&] { return WaitsForLock(other.Pid(), path); }));
  file->Replace("new");
  // Waiting again, now for the new file, whose lock moved along with it.
  ASSERT_TRUE(WaitUntil([&] { return WaitsForLock(other.Pid(), path) || !other.Running(); }));
  EXPECT_EQ(ReadBytes(path), "new");
  file.reset();
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_EQ(ReadBytes(path), "new+C");
  EXPECT_EQ(Names(folder), std::set<std::string>{"file"});
}

// The writer's pieces form the new content and the 0640 bits are kept. The lock stays held on the
// new file, later Appends go to it, and resetting the pointer releases the lock.
TEST_F(LockedFileTest, ReplaceKeepsThePermissionBitsAndTheLock) {
  WriteBytes(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto file = Open();
  file->Replace([](const LockedFile::Writer& write) {
    write("one ");
    write("two");
  });
  EXPECT_EQ(ReadBytes(path), "one two");
  EXPECT_EQ(file->ReadAll(), "one two");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(IsLocked(path));
  file->Append(" three");  // to the new file
  EXPECT_EQ(ReadBytes(path), "one two three");
  file.reset();
  EXPECT_FALSE(IsLocked(path));
}

// An exception from the writer propagates, the old content stays, and the half-written temporary
// is removed.
TEST_F(LockedFileTest, AFailedProduceLeavesTheFileAndNoTemporary) {
  WriteBytes(path, "old");
  auto file = Open();
  EXPECT_THROW(file->Replace([](const LockedFile::Writer& write) {
    write("half");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Names(folder), std::set<std::string>{"file"});
}

// Only names made of file.tmp- plus six characters are cleared; a longer suffix or another base
// name is kept.
TEST_F(LockedFileTest, ReplaceRemovesTemporariesThatAKilledReplaceLeft) {
  WriteBytes(path, "old");
  WriteBytes(folder / "file.tmp-Ab12Cd", "left over");
  WriteBytes(folder / "file.tmp-longer1", "not ours");
  WriteBytes(folder / "other.tmp-Ab12Cd", "not ours");
  Open()->Replace("new");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"file", "file.tmp-longer1", "other.tmp-Ab12Cd"}));
}

// OpenExisting on a missing file returns null and creates nothing. The default mode inside a
// missing folder throws a FileError that carries ENOENT and its system text.
TEST_F(LockedFileTest, OpeningAMissingFile) {
  EXPECT_EQ(Open(OpenMode::OpenExisting), nullptr);
  EXPECT_FALSE(fs::exists(path));
  path = folder / "missing" / "file";
  try {
    Open();
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& error) {
    EXPECT_EQ(error.ErrorNumber(), ENOENT);
    EXPECT_EQ(error.SystemText(), "No such file or directory");
  }
}

// The link dangles, so opening creates the target through it. Replace then writes the target
// rather than putting a file where the link is.
TEST_F(LockedFileTest, ALinkStaysALinkAlsoWhenItsFileIsCreated) {
  const fs::path target = folder / "target";
  fs::create_symlink(target, folder / "link");
  path = folder / "link";
  auto file = Open();
  file->Append("one");
  file->Replace("two");
  file.reset();
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadBytes(target), "two");
}

// A 64 KiB tmpfs, filled up. Mounting needs root; elsewhere skipped.
class FullVolumeTest : public LockedFileTest {
 protected:
  void SetUp() override {
    LockedFileTest::SetUp();
    volume = folder / "volume";
    fs::create_directory(volume);
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted = true;
    path = volume / "file";
    WriteBytes(path, "before");
    std::ofstream filler(volume / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Writes 4 KiB blocks until a write or flush fails, leaving the volume full with 'before'
    // already in place.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  void TearDown() override {
    if (mounted) umount2(volume.c_str(), MNT_DETACH);
    LockedFileTest::TearDown();
  }

  fs::path volume;
  bool mounted = false;
};

// A failed Append throws ENOSPC and trims the file back to its 6 bytes, so no partial text stays.
TEST_F(FullVolumeTest, AppendCutsTheFileBackWhenTheDiskIsFull) {
  auto file = Open();
  try {
    file->Append(std::string(20000, 'x'));
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& error) {
    EXPECT_EQ(error.ErrorNumber(), ENOSPC);
  }
  EXPECT_EQ(file->Size(), 6u);
  EXPECT_EQ(ReadBytes(path), "before");
}

// A failed Replace throws ENOSPC, keeps the old content, and leaves no temporary beside file and
// filler.
TEST_F(FullVolumeTest, ReplaceLeavesTheFileWhenTheDiskIsFull) {
  auto file = Open();
  try {
    file->Replace(std::string(20000, 'x'));
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& error) {
    EXPECT_EQ(error.ErrorNumber(), ENOSPC);
  }
  EXPECT_EQ(ReadBytes(path), "before");
  EXPECT_EQ(Names(volume), (std::set<std::string>{"file", "filler"}));
}

}  // namespace
}  // namespace durnmark
