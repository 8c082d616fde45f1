/*
 * Checks WriteIniString and ReadIniFile on real files in a temporary folder. A write reads the
 * file, changes one key and puts the whole text back; a read returns an IniSnapshot whose typed
 * getters fall back to defaults. The tests cover the layout of new and existing files and keeping
 * permissions and symbolic links. They also cover refusing keys, values and sections that would
 * add lines, and how integers and booleans are parsed. Two tests fork processes to show that
 * concurrent writers lose no key and that a writer killed mid-write leaves a whole file.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_access.h"
#include "tests/support/printable.h"
#include "tests/support/temp_folder.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh folder, and TearDown drops it with everything in it.
    temp = std::make_unique<testing::TempFolder>("durnmark-ini");
    folder = temp->Path();
    file = (folder / "Durnmark.ini").string();
  }
  void TearDown() override { temp.reset(); }

  // Writes the raw bytes with no change of encoding or line ends.
  void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  std::string Bytes() const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  FileAccess& files = SystemFileAccess();
  std::unique_ptr<testing::TempFolder> temp;
  fs::path folder;
  std::string file;
};

TEST_F(IniFileTest, ANewFileIsUtf8WithCrLf) {
  // The value holds non-ASCII letters, which appear in the file as UTF-8 bytes.
  WriteIniString(files, file, "General", "UNCPathToMonitor", "/mnt/d\u00e9p\u00f4t/");
  WriteIniString(files, file, "Mail", "Port", "587");
  // A key for a section that already exists joins that section, after its last key.
  WriteIniString(files, file, "General", "MinFreeSpace", "10");
  EXPECT_EQ(Bytes(),
            "[General]\r\nUNCPathToMonitor=/mnt/d\u00e9p\u00f4t/\r\nMinFreeSpace=10\r\n"
            "[Mail]\r\nPort=587\r\n");
}

TEST_F(IniFileTest, ExistingLinesStayAsTheyAre) {
  Put("; written by hand\n[Mail]\nport = 25\nExtra=keep me\n");
  WriteIniString(files, file, "Mail", "Port", "465");
  // The key keeps the spelling it has in the file and the blanks around '=' go. The comment and
  // the unknown key stay untouched.
  EXPECT_EQ(Bytes(), "; written by hand\n[Mail]\nport=465\nExtra=keep me\n");
}

TEST_F(IniFileTest, WritingKeepsThePermissionsAndALink) {
  Put("[Mail]\nPort=25\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  const std::string link = (folder / "link.ini").string();
  fs::create_symlink(file, link);
  WriteIniString(files, link, "Mail", "Port", "465");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // Masking with 07777 keeps only the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Bytes(), "[Mail]\nPort=465\n");
  // Exactly two entries, the file and the link, so any temporary file used by the write must be
  // gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
      << "a temporary file was left behind";
}

TEST_F(IniFileTest, AMissingFolderIsNotCreated) {
  const std::string inMissing = (folder / "no such folder" / "Durnmark.ini").string();
  try {
    WriteIniString(files, inMissing, "General", "UNCPathToMonitor", "x");
    FAIL() << "no error";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + inMissing);
  }
  // The write fails without creating the folder.
  EXPECT_FALSE(fs::exists(folder / "no such folder"));
}

TEST_F(IniFileTest, ALineBreakCannotSmuggleInAKey) {
  Put("[Options]\r\nAutorun=0\r\n");
  for (const auto& [key, value] :
       {std::pair<std::string, std::string>{"UNCPath", "/x\r\nAutorun=1"},
        {"UNCPath", "/x\nAutorun=1"},
        {"UNCPath", std::string("/x\0y", 4)},
        {"Key\nAutorun", "1"},
        {"Autorun=1\r\nX", ""},
        {"[Options]", "1"}}) {
    // CR, LF or NUL anywhere, or a key that starts with '[', could put a line into the file that
    // the caller did not ask for. Each is refused before anything is written.
    EXPECT_THROW(WriteIniString(files, file, "Options", key, value), EIniFileException)
        << testing::Printable(key) << " " << testing::Printable(value);
  }
  EXPECT_THROW(WriteIniString(files, file, "Options]\r\n[X", "K", "v"), EIniFileException);
  EXPECT_EQ(Bytes(), "[Options]\r\nAutorun=0\r\n");
}

TEST_F(IniFileTest, AMissingOrUnreadableFileReadsAsDefaults) {
  EXPECT_EQ(ReadIniFile(files, file).ReadString("Mail", "User", "dflt"), "dflt");
  // A folder's path given as the file cannot be read as a file, so the defaults come back.
  EXPECT_EQ(ReadIniFile(files, folder.string()).ReadInteger("Mail", "Port", 587), 587);
}

struct TypedCase {
  const char* value;
  std::int32_t port;    // read with default 587
  bool logDefaultTrue;  // read with default true
  bool autorunDefaultFalse;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << testing::Printable(c.value); }

class IniTypedRead : public ::testing::TestWithParam<TypedCase> {};

TEST_P(IniTypedRead, IntegersAndBooleansFallBackToTheirDefaults) {
  const IniSnapshot ini(std::string("[S]\nK=") + GetParam().value + "\n");
  EXPECT_EQ(ini.ReadInteger("S", "K", 587), GetParam().port);
  EXPECT_EQ(ini.ReadBool("S", "K", true), GetParam().logDefaultTrue);
  EXPECT_EQ(ini.ReadBool("S", "K", false), GetParam().autorunDefaultFalse);
}

// "0x1D1" and "$1D1" are both read as hexadecimal, 465. A boolean is true for any nonzero integer
// and false for 0. Text that is not an integer, or one beyond 32 bits such as 99999999999, gives
// the default. A quoted "1" is read once its quotes are taken off.
INSTANTIATE_TEST_SUITE_P(
    Values, IniTypedRead,
    ::testing::Values(TypedCase{"465", 465, true, true}, TypedCase{"0x1D1", 465, true, true},
                      TypedCase{"$1D1", 465, true, true}, TypedCase{"0", 0, false, false},
                      TypedCase{"2", 2, true, true}, TypedCase{"-1", -1, true, true},
                      TypedCase{"abc", 587, true, false}, TypedCase{"yes", 587, true, false},
                      TypedCase{"true", 587, true, false}, TypedCase{"", 587, true, false},
                      TypedCase{"99999999999", 587, true, false},
                      TypedCase{"\"1\"", 1, true, true}));

// Several copies of the program writing the same file at once each keep
// every key they wrote.
TEST_F(IniFileTest, ConcurrentWritersLoseNoKey) {
  constexpr int kWriters = 4;
  constexpr int kKeys = 25;
  std::vector<pid_t> children;
  // Each child writes its own section, so a lost key shows that one process's write overwrote
  // another's change.
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int k = 0; k < kKeys; ++k) {
        try {
          WriteIniString(SystemFileAccess(), file, "W" + std::to_string(w), "K" + std::to_string(k),
                         std::to_string(w * 1000 + k));
        } catch (...) {
          ++failures;
        }
      }
      // _exit skips the test framework's exit handlers in the child; the exit status is the number
      // of failed writes.
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Each child must end normally with no failed write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const IniSnapshot ini = ReadIniFile(files, file);
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      EXPECT_EQ(ini.ReadString("W" + std::to_string(w), "K" + std::to_string(k), "missing"),
                std::to_string(w * 1000 + k));
    }
  }
}

// A writer killed at any moment leaves the former content or the new one,
// never a torn file.
TEST_F(IniFileTest, AKilledWriterLeavesAWholeFile) {
  const std::string a(200000, 'a'), b(200000, 'b');
  WriteIniString(files, file, "General", "Keep", "me");
  WriteIniString(files, file, "General", "Big", a);
  // The two big values have the same length, so every whole file has this size; a torn file would
  // differ in size or in content.
  const auto wholeSize = fs::file_size(file);
  for (int round = 0; round < 8; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child writes until it is killed and never returns.
      for (int i = 0;; ++i)
        WriteIniString(SystemFileAccess(), file, "General", "Big", i % 2 ? a : b);
    }
    // The kill comes later in each round, from 3 ms to 52 ms, so that it lands at different points
    // of a write.
    usleep(static_cast<useconds_t>(3000 + round * 7000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const IniSnapshot ini = ReadIniFile(files, file);
    EXPECT_EQ(ini.ReadString("General", "Keep", ""), "me");
    const std::string big = ini.ReadString("General", "Big", "");
    // the value read is cut to 2047 characters but must be one of the two
    EXPECT_TRUE(big == a.substr(0, 2047) || big == b.substr(0, 2047));
    EXPECT_EQ(fs::file_size(file), wholeSize);
  }
}

}  // namespace
}  // namespace durnmark
