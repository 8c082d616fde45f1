// The real program file, copied into a fresh folder and started as a user or
// a scheduler would start it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/process_runner.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::RunProcess;

// Every file below a folder with its size and modification time.
std::set<std::string> Snapshot(const fs::path& folder) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto status = entry.symlink_status();
    std::string line = entry.path().string();
    if (fs::is_regular_file(status)) {
      line += " " + std::to_string(entry.file_size()) + " " +
              std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    entries.insert(line);
  }
  return entries;
}

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("durnmark-e2e-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "app");
    fs::create_directories(root / "home");
    fs::create_directories(root / "cwd");
    program = root / "app" / "durnmark";
    fs::copy_file(DURNMARK_EXE, program);
    options.workingDirectory = (root / "cwd").string();
    options.environment = {{"HOME", (root / "home").string()},
                           {"XDG_CONFIG_HOME", (root / "home" / ".config").string()},
                           {"TMPDIR", (root / "cwd").string()}};
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.limit = std::chrono::seconds(30);
  }
  void TearDown() override { fs::remove_all(root); }

  // A settings file that asks for an unattended check, made a named pipe:
  // a program that so much as opens it blocks until the time limit.
  void PlaceSettingsThatMustNotBeRead() {
    ASSERT_EQ(mkfifo((root / "app" / "Durnmark.ini").c_str(), 0600), 0);
  }

  fs::path root;
  fs::path program;
  ProcessOptions options;
};

TEST_F(ProgramFolder, AnyParameterDoesNothingAndExitsZero) {
  PlaceSettingsThatMustNotBeRead();
  const auto before = Snapshot(root);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/?"},
                                               {"-h"},
                                               {"--help"},
                                               {"x", "y", "z"},
                                               {"", "/run"},
                                               {" "},
                                               {"Autorun=1"}}) {
    const auto result = RunProcess(program.string(), args, options);
    EXPECT_FALSE(result.timedOut) << args.back();
    EXPECT_EQ(result.exitCode, 0) << args.back();
    EXPECT_EQ(result.out, "") << args.back();
    EXPECT_EQ(result.err, "") << args.back();
  }
  EXPECT_EQ(Snapshot(root), before) << "a file was written";
}

TEST_F(ProgramFolder, AnEmptyArgumentIsNoParameter) {
  const auto withEmpty = RunProcess(program.string(), {""}, options);
  const auto withNone = RunProcess(program.string(), {}, options);
  const auto withParameter = RunProcess(program.string(), {"/?"}, options);
  EXPECT_EQ(withEmpty.exitCode, withNone.exitCode);
  EXPECT_EQ(withEmpty.out, withNone.out);
  EXPECT_NE(withEmpty.out, withParameter.out) << "an empty argument chose parameter mode";
}

}  // namespace
}  // namespace durnmark
