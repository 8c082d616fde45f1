/*
 * Checks NormalizeMonitorPath, which reduces a typed path to the form the disk check measures,
 * under both the Windows and the POSIX path style. Each row gives the input and the expected
 * result for each style, and an empty result means the input is rejected. The rows show that
 * leading and trailing control characters and blanks are trimmed, and that drive and network forms
 * give the same result in both styles. Absolute slash paths are accepted only in the POSIX style.
 */
#include "core/monitor_path.h"

#include <gtest/gtest.h>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

struct PathCase {
  const char* input;
  const char* windows;
  const char* posix;
};

// Prints the input through Printable, so rows with tabs and control bytes can be told apart in
// test output.
void PrintTo(const PathCase& c, std::ostream* os) { *os << testing::Printable(c.input); }

class MonitorPathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(MonitorPathTable, NormalisesAsTheSystemMeasures) {
  const PathCase& c = GetParam();
  // The same input is checked in both styles, and the `<<` adds the input to any failure message.
  EXPECT_EQ(NormalizeMonitorPath(c.input, PathStyle::Windows), c.windows) << c.input;
  EXPECT_EQ(NormalizeMonitorPath(c.input, PathStyle::Posix), c.posix) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    DriveAndNetworkForms, MonitorPathTable,
    ::testing::Values(
        PathCase{"", "", ""}, PathCase{"    ", "", ""}, PathCase{"\t\t", "", ""},
        PathCase{"\r\n \x01", "", ""}, PathCase{"c", "", ""}, PathCase{"c:", "C:\\", "C:\\"},
        PathCase{"   d:\\data\\sub\\file.txt   ", "D:\\", "D:\\"},
        PathCase{"D:relative", "D:\\", "D:\\"}, PathCase{"1:\\", "1:\\", "1:\\"},
        PathCase{"\u00e9:\\", "\u00e9:\\", "\u00e9:\\"}, PathCase{"z:", "Z:\\", "Z:\\"},
        PathCase{"\\\\server\\share", "\\\\server\\share\\", "\\\\server\\share\\"},
        PathCase{"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\"},
        PathCase{"\\\\server\\share\\dir\\sub", "\\\\server\\share\\dir\\sub\\",
                 "\\\\server\\share\\dir\\sub\\"},
        PathCase{"\\\\server\\my share\\dir", "\\\\server\\my\\", "\\\\server\\my\\"},
        PathCase{"\\\\server\\share\tx", "\\\\server\\share\tx\\", "\\\\server\\share\tx\\"},
        PathCase{"\t\\\\server\\share\n", "\\\\server\\share\\", "\\\\server\\share\\"},
        PathCase{"\\\\", "\\\\", "\\\\"},
        PathCase{"\\\\?\\C:\\dir", "\\\\?\\C:\\dir\\", "\\\\?\\C:\\dir\\"},
        PathCase{"\\:x", "\\:\\", "\\:\\"}, PathCase{"data\\x", "", ""}, PathCase{"\\x", "", ""},
        PathCase{"server\\share", "", ""}, PathCase{"\U0001F600:\\", "", ""}));

INSTANTIATE_TEST_SUITE_P(
    AbsoluteFolders, MonitorPathTable,
    ::testing::Values(PathCase{"/mnt/x", "", "/mnt/x/"}, PathCase{"/", "", "/"},
                      PathCase{"/mnt/x/", "", "/mnt/x/"},
                      PathCase{"  /mnt/my share/dir \t", "", "/mnt/my share/dir/"},
                      PathCase{"/mnt/x\\y", "", "/mnt/x\\y/"}, PathCase{"mnt/x", "", ""},
                      PathCase{"/mnt/my share\t[DATA]", "", "/mnt/my share/"},
                      PathCase{"/srv/nfs\tserver:/export x", "", "/srv/nfs/"},
                      PathCase{"./x", "", ""}));

}  // namespace
}  // namespace durnmark
