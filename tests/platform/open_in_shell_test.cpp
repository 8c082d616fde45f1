#include "platform/open_in_shell.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "core/os_error.h"
#include "tests/support/printable.h"
#include "tests/support/temp_folder.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Waits for a file that another process writes. The limit only keeps a
// broken run from hanging; it is no measure of speed.
bool AppearsInTime(const fs::path& path) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void ReapAllChildren() {
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

// A temporary folder with a `bin` folder that is the whole PATH, so the
// test decides what "xdg-open" is. The fake opener records its arguments,
// announces its process id and then waits for a `release` file (at most
// 30 s) before it ends. The test process adopts orphans, so every opener
// comes back to it and is reaped: nothing outlives the test, whatever the
// system's init process does with orphans.
class OpenInShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp = std::make_unique<testing::TempFolder>("durnmark-open");
    dir = temp->Path();
    fs::create_directory(dir / "bin");
    fs::create_directory(dir / "files");
    if (const char* path = std::getenv("PATH")) savedPath = path;
    setenv("PATH", (dir / "bin").c_str(), 1);
    savedCwd = fs::current_path();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }

  void TearDown() override {
    WriteBytes(dir / "release", "");
    ReapAllChildren();
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    fs::current_path(savedCwd);
    if (savedPath) {
      setenv("PATH", savedPath->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    temp.reset();
  }

  void InstallOpener(fs::perms permissions = fs::perms::owner_all) {
    const auto opener = dir / "bin" / "xdg-open";
    WriteBytes(
        opener,
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "cd '" +
            dir.string() +
            "' || exit 1\n"
            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > args.tmp && mv args.tmp args\n"
            "echo $$ > pid.tmp && mv pid.tmp started\n"
            "i=0\n"
            "while [ ! -e release ] && [ \"$i\" -lt 600 ]; do sleep 0.05; i=$((i + 1)); done\n"
            ": > finished\n");
    fs::permissions(opener, permissions);
  }

  fs::path MakeFile(const std::string& name) {
    const auto path = dir / "files" / name;
    WriteBytes(path, "content");
    return path;
  }

  // The arguments the opener was started with, once it runs.
  std::vector<std::string> OpenerArguments() {
    if (!AppearsInTime(dir / "started")) return {"<the opener did not start>"};
    std::vector<std::string> args;
    std::istringstream recorded(ReadBytes(dir / "args"));
    for (std::string arg; std::getline(recorded, arg, '\0');) args.push_back(arg);
    return args;
  }

  std::unique_ptr<testing::TempFolder> temp;
  fs::path dir;
  std::optional<std::string> savedPath;
  fs::path savedCwd;
};

// ---- A name that is no file ----

struct MissingCase {
  std::string label;
  std::function<std::string(const fs::path& dir)> make;  // returns the name to open
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.label; }

class OpenInShellMissing : public OpenInShellTest,
                           public ::testing::WithParamInterface<MissingCase> {};

// PATH holds no opener here: had the call tried to start one, it would have
// failed with a system error instead of reporting the missing file.
TEST_P(OpenInShellMissing, RaisesFileNotFoundWithTheNameAsPassed) {
  const std::string name = GetParam().make(dir);
  try {
    P_OpenFileInShell(name);
    FAIL() << "no error for " << name;
  } catch (const EFileNotFound& error) {
    EXPECT_EQ(std::string(error.what()), "File not found: " + name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenInShellMissing,
    ::testing::Values(
        MissingCase{"NoSuchFile", [](const fs::path& d) { return (d / "absent.txt").string(); }},
        MissingCase{"DanglingLink",
                    [](const fs::path& d) {
                      fs::create_symlink(d / "gone.txt", d / "link.txt");
                      return (d / "link.txt").string();
                    }},
        MissingCase{"Folder", [](const fs::path& d) { return (d / "files").string(); }},
        MissingCase{"EmptyName", [](const fs::path&) { return std::string(); }}));

// ---- Names reach the opener untouched ----

struct FileNameCase {
  std::string name;
};

void PrintTo(const FileNameCase& c, std::ostream* os) { *os << testing::Printable(c.name); }

class OpenInShellNames : public OpenInShellTest,
                         public ::testing::WithParamInterface<FileNameCase> {};

// No shell ever sees the name: quoting, substitution and word splitting
// would all show in what the opener receives.
TEST_P(OpenInShellNames, ReachTheOpenerAsOneUnchangedArgument) {
  InstallOpener();
  const auto file = MakeFile(GetParam().name);
  P_OpenFileInShell(file.string());
  EXPECT_EQ(OpenerArguments(), std::vector<std::string>{file.string()});
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenInShellNames,
    ::testing::Values(FileNameCase{"plain.txt"}, FileNameCase{"two  blanks and\ta tab.txt"},
                      FileNameCase{"quotes ' and \".txt"}, FileNameCase{"$(touch injected).txt"},
                      FileNameCase{"semi;colon.txt"}, FileNameCase{"-leading dash.txt"},
                      FileNameCase{"`back ticks` & pipe | star *.txt"},
                      FileNameCase{"new\nline.txt"}, FileNameCase{"umlaut \xC3\xBC.txt"}));

TEST_F(OpenInShellTest, ALinkToAFileIsOpenedByTheLinkName) {
  InstallOpener();
  const auto link = dir / "files" / "link.txt";
  fs::create_symlink(MakeFile("target.txt"), link);
  P_OpenFileInShell(link.string());
  EXPECT_EQ(OpenerArguments(), std::vector<std::string>{link.string()});
}

TEST_F(OpenInShellTest, ARelativeNameBeginningWithADashIsNotTakenForAnOption) {
  InstallOpener();
  MakeFile("-n.txt");
  fs::current_path(dir / "files");
  P_OpenFileInShell("-n.txt");
  EXPECT_EQ(OpenerArguments(), std::vector<std::string>{"./-n.txt"});
}

// ---- The opener cannot be started ----

struct StartFailureCase {
  std::string label;
  bool installNonExecutableOpener;
  std::string message;
};

void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << c.label; }

class OpenInShellStartFailure : public OpenInShellTest,
                                public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(OpenInShellStartFailure, RaisesTheSystemsReason) {
  if (GetParam().installNonExecutableOpener) {
    InstallOpener(fs::perms::owner_read | fs::perms::owner_write);
  }
  const auto file = MakeFile("report.txt");
  try {
    P_OpenFileInShell(file.string());
    FAIL() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
  EXPECT_FALSE(fs::exists(dir / "started"));
}

INSTANTIATE_TEST_SUITE_P(
    Openers, OpenInShellStartFailure,
    ::testing::Values(StartFailureCase{"NotInstalled", false,
                                       "System Error.  Code: 2.\r\nNo such file or directory"},
                      StartFailureCase{"NotExecutable", true,
                                       "System Error.  Code: 13.\r\nPermission denied"}));

// ---- The call does not wait for the opener ----

TEST_F(OpenInShellTest, ReturnsWhileTheOpenerStillRuns) {
  InstallOpener();
  P_OpenFileInShell(MakeFile("slow.txt").string());
  // The opener cannot finish before `release` exists, and only this test
  // creates it, after the call came back.
  EXPECT_FALSE(fs::exists(dir / "finished"));
  ASSERT_TRUE(AppearsInTime(dir / "started"));
  const pid_t opener = std::stoi(ReadBytes(dir / "started"));
  EXPECT_EQ(waitpid(opener, nullptr, WNOHANG), 0) << "the opener should still run";
  WriteBytes(dir / "release", "");
  EXPECT_EQ(waitpid(opener, nullptr, 0), opener);
  EXPECT_TRUE(fs::exists(dir / "finished"));
}

// A caller that is not an orphan adopter must have no child left when the
// call returns: neither the opener (nobody would reap it when it ends) nor
// an unreaped helper. The check runs in a child process of its own that
// adopts the orphans, so the opener still ends up reaped.
TEST_F(OpenInShellTest, LeavesTheCallerNoChildToReap) {
  InstallOpener();
  WriteBytes(dir / "release", "");  // this opener ends at once
  const auto file = MakeFile("child.txt");
  const pid_t adopter = fork();
  ASSERT_GE(adopter, 0);
  if (adopter == 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t caller = fork();
    if (caller == 0) {
      try {
        P_OpenFileInShell(file.string());
      } catch (...) {
        _exit(2);
      }
      _exit(waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD ? 0 : 1);
    }
    int status = 0;
    waitpid(caller, &status, 0);
    ReapAllChildren();
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(adopter, &status, 0), adopter);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a child was left, 2: the call raised an error";
  EXPECT_TRUE(fs::exists(dir / "finished"));
}

}  // namespace
}  // namespace durnmark
