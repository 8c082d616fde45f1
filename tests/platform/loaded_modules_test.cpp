#include "platform/loaded_modules.h"

#include <gtest/gtest.h>
#include <sys/auxv.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace durnmark {
namespace {

namespace fs = std::filesystem;

class LoadedModulesOfThisProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listed = ListLoadedModules();
    ASSERT_TRUE(listed.has_value());
    ASSERT_FALSE(listed->empty());
    modules = std::move(*listed);
  }

  // The module whose file name begins with `prefix` ("libc.so").
  std::string Find(const std::string& prefix) const {
    const auto found = std::find_if(modules.begin(), modules.end(), [&](const std::string& path) {
      return fs::path(path).filename().string().starts_with(prefix);
    });
    return found == modules.end() ? std::string() : *found;
  }

  std::vector<std::string> modules;
};

TEST_F(LoadedModulesOfThisProcess, TheProgramFileComesFirstWithItsRealPath) {
  // The name the program was started by, as the kernel saw it, resolved on
  // its own: an independent route to the same file.
  const auto startedAs = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  ASSERT_NE(startedAs, nullptr);
  EXPECT_EQ(modules.front(), fs::canonical(startedAs).string());
  EXPECT_EQ(fs::path(modules.front()).filename(), "durnmark_tests");
}

TEST_F(LoadedModulesOfThisProcess, TheRuntimeLibrariesAppearWithFullPaths) {
  for (const std::string prefix : {"libc.so", "libstdc++.so"}) {
    const auto path = Find(prefix);
    ASSERT_FALSE(path.empty()) << prefix << " is missing";
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
  }
  // The program file is not listed a second time among the libraries.
  EXPECT_EQ(std::count(modules.begin(), modules.end(), modules.front()), 1);
}

TEST_F(LoadedModulesOfThisProcess, EveryEntryIsAFileOnDiskAndListedOnce) {
  // The kernel's virtual library has no file; leaving it out keeps every
  // name something a reader of the log can look up.
  for (const auto& path : modules) {
    EXPECT_FALSE(path.empty());
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(path.find("linux-vdso"), std::string::npos) << path;
  }
  EXPECT_EQ(std::set<std::string>(modules.begin(), modules.end()).size(), modules.size());
}

}  // namespace
}  // namespace durnmark
