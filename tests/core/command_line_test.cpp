/*
 * Checks that ParamCount counts the arguments after the program name and skips only the empty
 * ones, so a single blank still counts.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace durnmark {
namespace {

int Count(std::vector<const char*> args) {
  // The program name goes first, as in argv, so that no arguments count as zero.
  args.insert(args.begin(), "durnmark");
  return ParamCount(static_cast<int>(args.size()), args.data());
}

TEST(ParamCount, CountsEveryArgumentButEmptyOnes) {
  EXPECT_EQ(Count({}), 0);
  EXPECT_EQ(Count({"/?"}), 1);
  EXPECT_EQ(Count({""}), 0);
  EXPECT_EQ(Count({"", ""}), 0);
  EXPECT_EQ(Count({"", "x", ""}), 1);
  EXPECT_EQ(Count({" "}), 1);
  EXPECT_EQ(Count({"a b", "-v"}), 2);
}

}  // namespace
}  // namespace durnmark
