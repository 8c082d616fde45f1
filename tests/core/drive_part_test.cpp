/*
 * Checks ExtractDrivePart on a table of paths, each with the volume part expected in Windows style
 * and in POSIX style. Backslash paths give the same answer in both styles: the drive letter with
 * its colon, the server and share of a UNC path, or a device or long-path prefix with its volume.
 * A path that starts with "/" is kept whole in POSIX style and gives nothing in Windows style. A
 * relative path, a bare letter or an empty path has no volume part.
 */
#include "core/drive_part.h"

#include <gtest/gtest.h>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

struct DriveCase {
  const char* path;
  const char* windows;
  const char* posix;
};

// Prints the path with its escapes visible, so that failing cases can be told apart in the output.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << testing::Printable(c.path); }

class DrivePartTable : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DrivePartTable, ExtractsTheVolumePart) {
  const DriveCase& c = GetParam();
  EXPECT_EQ(ExtractDrivePart(c.path, PathStyle::Windows), c.windows) << c.path;
  EXPECT_EQ(ExtractDrivePart(c.path, PathStyle::Posix), c.posix) << c.path;
}

// A drive letter is any single UTF-16 unit before the colon, so "é:" counts. An incomplete UNC
// path such as "\\server\" comes back as it stands.
INSTANTIATE_TEST_SUITE_P(
    Paths, DrivePartTable,
    ::testing::Values(
        DriveCase{"D:\\data\\file.txt", "D:", "D:"}, DriveCase{"d:", "d:", "d:"},
        DriveCase{"\\\\server\\share\\dir\\", "\\\\server\\share", "\\\\server\\share"},
        DriveCase{"\\\\server\\share", "\\\\server\\share", "\\\\server\\share"},
        DriveCase{"\\\\server\\", "\\\\server\\", "\\\\server\\"},
        DriveCase{"\\\\server", "\\\\server", "\\\\server"}, DriveCase{"\\\\", "\\\\", "\\\\"},
        DriveCase{"\\\\server\\share\\folder\\sub\\", "\\\\server\\share", "\\\\server\\share"},
        DriveCase{"\\\\?\\C:\\dir", "\\\\?\\C:", "\\\\?\\C:"},
        DriveCase{"\\\\.\\C:\\dir", "\\\\.\\C:", "\\\\.\\C:"},
        DriveCase{"\\\\?\\C:", "\\\\?\\C:", "\\\\?\\C:"},
        DriveCase{"\\\\?\\UNC\\server\\share\\dir", "\\\\?\\UNC\\server\\share",
                  "\\\\?\\UNC\\server\\share"},
        DriveCase{"\\\\?\\UNC\\server\\share", "\\\\?\\UNC\\server\\share",
                  "\\\\?\\UNC\\server\\share"},
        DriveCase{"\\\\?\\Volume{1}\\x", "\\\\?\\Volume{1}", "\\\\?\\Volume{1}"},
        DriveCase{"data\\x", "", ""}, DriveCase{"\\x", "", ""}, DriveCase{"", "", ""},
        DriveCase{"c", "", ""}, DriveCase{"\u00e9:\\x", "\u00e9:", "\u00e9:"},
        // a character outside the BMP is two UTF-16 units: no drive
        DriveCase{"\U0001F600:\\x", "", ""}, DriveCase{"/mnt/data/", "", "/mnt/data/"},
        DriveCase{"/mnt/my data", "", "/mnt/my data"}, DriveCase{"/", "", "/"}));

}  // namespace
}  // namespace durnmark
