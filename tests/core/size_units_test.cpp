/*
 * Tests the size-unit lookups and the disk-status words: valid unit indices map to a word and a
 * divisor, while invalid indices and status bytes map to empty text.
 */
#include "core/size_units.h"

#include <gtest/gtest.h>

#include "core/disk_status.h"

namespace durnmark {
namespace {

TEST(SizeUnits, WordsAndDivisorsArePowersOf1024) {
  const char* words[] = {"KB", "MB", "GB", "TB"};
  double divisor = 1.0;
  for (int i = 0; i < SizeUnitCount; ++i) {
    // Multiplying before the checks makes index 0 expect 1024 and index 1 expect 1048576.
    divisor *= 1024.0;
    EXPECT_TRUE(IsValidSizeUnit(i));
    EXPECT_EQ(SizeUnitWord(i), words[i]);
    EXPECT_EQ(SizeUnitDivisor(i), divisor);
  }
  for (int invalid : {-1, 4, 255}) {
    EXPECT_FALSE(IsValidSizeUnit(invalid));
    EXPECT_EQ(SizeUnitWord(invalid), "");
  }
}

TEST(DiskStatus, WordsOfEachByteValue) {
  EXPECT_EQ(DiskStatusText(dsOK), "OK");
  EXPECT_EQ(DiskStatusText(dsWarning), "Warning");
  for (int value : {2, 7, 255}) {
    EXPECT_EQ(DiskStatusText(static_cast<TDiskStatus>(value)), "") << value;
  }
  EXPECT_EQ(sizeof(TDiskStatus), 1u);
}

}  // namespace
}  // namespace durnmark
