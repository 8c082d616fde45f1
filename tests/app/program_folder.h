/*
 * Test fixture that copies the built program into a fresh temporary folder with app, home and cwd
 * subfolders. It runs the copy as a child process with its own HOME, config and temp folders, no
 * display variables, and a sixty-second limit. Helpers write the settings file beside the program,
 * read files back byte for byte, and snapshot a folder tree so a test can tell whether anything
 * was written. TearDown removes the temporary folder by destroying it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/temp_folder.h"

namespace durnmark::testing {

// The real program file copied into a fresh folder, started as an
// administrator's scheduler would start it: no display, its own home.
class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    temp = std::make_unique<TempFolder>("durnmark-e2e");
    root = temp->Path();
    std::filesystem::create_directories(root / "app");
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "cwd");
    // Ends in "/" so tests can join names directly, as in app + "Durnmark.ini".
    app = (root / "app").string() + "/";
    program = app + "durnmark";
    std::filesystem::copy_file(DURNMARK_EXE, program);
    options.workingDirectory = (root / "cwd").string();
    options.environment = {{"HOME", (root / "home").string()},
                           {"XDG_CONFIG_HOME", (root / "home" / ".config").string()},
                           {"TMPDIR", (root / "cwd").string()}};
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    options.limit = std::chrono::seconds(60);
  }
  void TearDown() override { temp.reset(); }

  ProcessResult Run(const std::vector<std::string>& args = {}) const {
    return RunProcess(program, args, options);
  }
  void PutSettings(const std::string& text) const { PutFile(app + "Durnmark.ini", text); }
  static void PutFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Every file below a folder with its size and modification time.
  static std::set<std::string> Snapshot(const std::filesystem::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      std::string line = entry.path().string();
      // symlink_status keeps links unfollowed. Only regular files get a size and time, so folders,
      // links and named pipes are recorded by path alone, and file_size is never asked of a pipe.
      if (std::filesystem::is_regular_file(entry.symlink_status())) {
        // A rewrite that keeps the size still changes the time count, so the snapshot differs.
        line += " " + std::to_string(entry.file_size()) + " " +
                std::to_string(entry.last_write_time().time_since_epoch().count());
      }
      entries.insert(line);
    }
    return entries;
  }

  std::unique_ptr<TempFolder> temp;
  std::filesystem::path root;
  std::string app;  // the program's folder, with its delimiter
  std::string program;
  ProcessOptions options;
};

}  // namespace durnmark::testing
