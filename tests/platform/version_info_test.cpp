/*
 * Checks GetVersionInfoString on the program's own file, DURNMARK_EXE, and that every lookup
 * finding no block or no key gives an empty string rather than an error.
 */
#include "platform/version_info.h"

#include <gtest/gtest.h>

#include "platform/executable_path.h"

namespace durnmark {
namespace {

TEST(VersionInfo, ReadsTheProgramsOwnBlock) {
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "FileVersion"), "1.0.0.13");
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "ProductVersion"), "1.0.0.0");
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "InternalName"), "Quarnel");
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "ProductName"), "Durnmark");
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "FileDescription"), "Durnmark");
}

TEST(VersionInfo, GivesNothingWhereThereIsNothing) {
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "NoSuchKey"), "");
  // Keys are matched with case: "fileversion" finds nothing, though "FileVersion" does.
  EXPECT_EQ(GetVersionInfoString(DURNMARK_EXE, "fileversion"), "");
  // The running test binary serves as a file that has no version block.
  EXPECT_EQ(GetVersionInfoString(ExecutableFilePath(), "FileVersion"), "")
      << "a file without block";
  EXPECT_EQ(GetVersionInfoString("/no/such/file", "FileVersion"), "");
  EXPECT_EQ(GetVersionInfoString("/", "FileVersion"), "") << "a folder";
  EXPECT_EQ(GetVersionInfoString("/etc/passwd", "FileVersion"), "") << "not a program file";
}

}  // namespace
}  // namespace durnmark
