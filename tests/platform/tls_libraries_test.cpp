/*
 * Checks that preparing and then removing the TLS libraries leaves no new kq_diskmonitor_ entries
 * in the temporary folder, and that the reported library names are the system's.
 */
#include "platform/tls_libraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace durnmark {
namespace {

namespace fs = std::filesystem;

std::set<fs::path> TempEntries() {
  std::set<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    // rfind from position 0 matches only names that begin with the prefix.
    if (entry.path().filename().string().rfind("kq_diskmonitor_", 0) == 0) {
      entries.insert(entry.path());
    }
  }
  return entries;
}

TEST(TlsLibraries, PrepareSucceedsAndWritesNothingToTheTemporaryFolder) {
  const std::set<fs::path> before = TempEntries();
  EXPECT_EQ(P_PrepareSSLLibraries(), std::nullopt);
  P_RemoveSSLLibraries();
  EXPECT_EQ(TempEntries(), before);
}

TEST(TlsLibraries, NamesTheSystemsLibraries) { EXPECT_EQ(TlsLibraryNames(), "libcurl, libssl"); }

}  // namespace
}  // namespace durnmark
