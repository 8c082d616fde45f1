/*
 * Drives DiskProbe against a fake free-space service whose volumes the tests set by free and total
 * bytes, in Windows and POSIX path styles. Each test reads the fake's answers back through the
 * per-unit getters, the formatted total and the minimum-free-space check. That check compares
 * strictly, so equal is not above. A volume the fake was never given yields a failed probe of -1
 * bytes. The fake also records which volume string each call asked about.
 */
#include "core/disk_probe.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/size_format.h"
#include "core/size_units.h"
#include "tests/support/fake_free_space_service.h"

namespace durnmark {
namespace {

// One gibibyte, 1024^3 bytes; every unit here divides by a power of 1024.
constexpr std::int64_t kGB = 1073741824;
// Comma, point and colon as the three separators, so that a number formats as "931.323".
const TFormatSettings kCommaPoint{",", ".", ":"};

class DiskProbeTest : public ::testing::Test {
 protected:
  testing::FakeFreeSpaceService service;
  // Both probes share the one fake, so a volume set on it is seen by either.
  DiskProbe windows{service, PathStyle::Windows};
  DiskProbe posix{service, PathStyle::Posix};
};

TEST_F(DiskProbeTest, FreeSpaceEqualToTheMinimumIsNotAbove) {
  service.SetVolume("D:", 10 * kGB, 100 * kGB);
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(10, SizeUnitGB, "D:\\"));
  service.SetVolume("D:", 10 * kGB + 1, 100 * kGB);
  EXPECT_TRUE(windows.IsAboveMinFreeSpace(10, SizeUnitGB, "D:\\"));
}

TEST_F(DiskProbeTest, TheSameMinimumIsJudgedInTheChosenUnit) {
  service.SetVolume("D:", 5 * kGB, 100 * kGB);
  // 5 GB is 5120 MB, well above a minimum of 10 MB but below one of 10 GB.
  EXPECT_TRUE(windows.IsAboveMinFreeSpace(10, SizeUnitMB, "D:\\"));
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(10, SizeUnitGB, "D:\\"));
  // 5 GB is exactly 5*1024*1024 KB. One KB less is above, while the exact amount is not, because
  // the comparison is strict.
  EXPECT_TRUE(windows.IsAboveMinFreeSpace(5 * 1024 * 1024 - 1, SizeUnitKB, "D:\\"));
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(5 * 1024 * 1024, SizeUnitKB, "D:\\"));
}

TEST_F(DiskProbeTest, AFullVolumeShowsZeroAndIsNotAboveZero) {
  service.SetVolume("/full/", 0, 100 * kGB);
  EXPECT_EQ(posix.GetFreeSpaceGB("/full/"), 0.0);
  // Exactly 0.0 formats as the word "Zero".
  EXPECT_EQ(FormatSizeNumber(posix.GetFreeSpaceGB("/full/"), kCommaPoint), "Zero");
  EXPECT_FALSE(posix.IsAboveMinFreeSpace(0, SizeUnitGB, "/full/"));
}

TEST_F(DiskProbeTest, OneByteInMegabytesShowsAsZeroDigitNotTheWord) {
  service.SetVolume("/tiny/", 1, 1);
  // One byte is about 0.00000095 MB, which is not zero, so the formatter prints the digit "0" and
  // not the word.
  EXPECT_EQ(FormatSizeNumber(posix.GetFreeSpaceMB("/tiny/"), kCommaPoint), "0");
  EXPECT_TRUE(posix.IsAboveMinFreeSpace(0, SizeUnitMB, "/tiny/"));
}

TEST_F(DiskProbeTest, EachUnitDividesByItsPowerOf1024) {
  service.SetVolume("D:", 3 * 1099511627776LL, 4 * 1099511627776LL);
  EXPECT_EQ(windows.GetFreeSpaceKB("D:\\"), 3.0 * 1024 * 1024 * 1024);
  EXPECT_EQ(windows.GetFreeSpaceMB("D:\\"), 3.0 * 1024 * 1024);
  EXPECT_EQ(windows.GetFreeSpaceGB("D:\\"), 3.0 * 1024);
  EXPECT_EQ(windows.GetFreeSpaceTB("D:\\"), 3.0);
}

TEST_F(DiskProbeTest, AVolumeThatCannotBeMeasuredIsMinusOne) {
  // A UNC volume the fake was never given cannot be measured.
  EXPECT_EQ(windows.GetFreeBytes("\\\\server\\share"), -1);
  EXPECT_EQ(windows.GetTotalBytes("\\\\server\\share"), -1);
  for (auto get : {&DiskProbe::GetFreeSpaceKB, &DiskProbe::GetFreeSpaceMB,
                   &DiskProbe::GetFreeSpaceGB, &DiskProbe::GetFreeSpaceTB}) {
    // The per-unit getters return -1.0 as it is, without dividing -1 bytes by the unit.
    EXPECT_EQ((windows.*get)("\\\\server\\share\\"), -1.0);
  }
  EXPECT_EQ(FormatSizeNumber(windows.GetFreeSpaceGB("\\\\server\\share\\"), kCommaPoint), "-1");
}

TEST_F(DiskProbeTest, TotalSizeOfAFailedProbeIsShownWithoutATest) {
  // The total size, unlike the free space, is -1 bytes divided by the unit. -1/1024 KB rounds to
  // -0.001 at three decimals, while in MB and larger units it rounds to zero and prints as "0".
  EXPECT_EQ(windows.FormatTotalSize(SizeUnitKB, "X:\\", kCommaPoint), "-0.001 KB");
  EXPECT_EQ(windows.FormatTotalSize(SizeUnitMB, "X:\\", kCommaPoint), "0 MB");
  EXPECT_EQ(windows.FormatTotalSize(SizeUnitGB, "X:\\", kCommaPoint), "0 GB");
  EXPECT_EQ(windows.FormatTotalSize(SizeUnitTB, "X:\\", kCommaPoint), "0 TB");
}

TEST_F(DiskProbeTest, FormatsTotalSizeWithUnitWord) {
  service.SetVolume("C:", 0, 1000000000000LL);
  // 10^12 bytes divided by 1024^3 is 931.3226 GB, and divided by 1024^4 it is 0.9095 TB; each is
  // shown with three decimals.
  EXPECT_EQ(windows.FormatTotalSize(SizeUnitGB, "C:\\", kCommaPoint), "931.323 GB");
  EXPECT_EQ(windows.FormatTotalSize(SizeUnitTB, "C:\\", kCommaPoint), "0.909 TB");
}

TEST_F(DiskProbeTest, AFailedProbeIsAboveOnlyANegativeMinimum) {
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(0, SizeUnitGB, "X:\\"));
  // For this judgement the failed probe counts as -1 byte in the chosen unit, a tiny negative
  // number: it is above -5 GB but not above zero.
  EXPECT_TRUE(windows.IsAboveMinFreeSpace(-5, SizeUnitGB, "X:\\"));
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(-0.0001, SizeUnitKB, "X:\\"));  // -1/1024 is lower
}

TEST_F(DiskProbeTest, NotANumberAndInfinityAsMinimum) {
  service.SetVolume("D:", 10 * kGB, 100 * kGB);
  // A NaN minimum makes the comparison false. Positive infinity is above every measurement, and
  // negative infinity is below it.
  EXPECT_FALSE(
      windows.IsAboveMinFreeSpace(std::numeric_limits<double>::quiet_NaN(), SizeUnitGB, "D:\\"));
  EXPECT_FALSE(
      windows.IsAboveMinFreeSpace(std::numeric_limits<double>::infinity(), SizeUnitGB, "D:\\"));
  EXPECT_TRUE(
      windows.IsAboveMinFreeSpace(-std::numeric_limits<double>::infinity(), SizeUnitGB, "D:\\"));
}

TEST_F(DiskProbeTest, MeasuresTheVolumePartOfThePath) {
  windows.GetFreeSpaceGB("\\\\server\\share\\folder\\sub\\");
  windows.GetFreeSpaceGB("d:\\data\\file.txt");
  windows.GetFreeSpaceGB("data\\x");
  windows.GetFreeSpaceGB("");
  posix.GetFreeSpaceGB("/srv/my data/");
  // Only the volume part is queried: the UNC share, the drive letter as typed, an empty string for
  // a relative or empty path, and the whole POSIX path.
  EXPECT_EQ(service.Queries(),
            (std::vector<std::string>{"\\\\server\\share", "d:", "", "", "/srv/my data/"}));
}

TEST_F(DiskProbeTest, EachCallMeasuresAfresh) {
  // Nothing is cached, so the second call sees the changed volume.
  service.SetVolume("D:", kGB, kGB);
  EXPECT_EQ(windows.GetFreeSpaceGB("D:\\"), 1.0);
  service.SetVolume("D:", 2 * kGB, 2 * kGB);
  EXPECT_EQ(windows.GetFreeSpaceGB("D:\\"), 2.0);
}

TEST_F(DiskProbeTest, AnUnknownUnitNeverJudgesOk) {
  service.SetVolume("D:", 10 * kGB, 100 * kGB);
  // Unit codes 4 and -1 are outside the known units. Then even a negative minimum is not met, the
  // total prints as -1 with an empty unit word, and GetFreeSpace returns -1.0.
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(-5, 4, "D:\\"));
  EXPECT_FALSE(windows.IsAboveMinFreeSpace(-5, -1, "D:\\"));
  EXPECT_EQ(windows.FormatTotalSize(4, "D:\\", kCommaPoint), "-1 ");
  EXPECT_EQ(windows.GetFreeSpace(4, "D:\\"), -1.0);
}

}  // namespace
}  // namespace durnmark
