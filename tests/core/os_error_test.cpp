/*
 * Checks that EOSError builds its message from a code and the system's text and keeps the code.
 * The exact wording has two blanks after "Error." and CRLF before the system text, and code 0
 * replaces the whole message with a fixed sentence.
 */
#include "core/os_error.h"

#include <gtest/gtest.h>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

struct OSErrorCase {
  int code;
  std::string systemText;
  std::string message;
};

void PrintTo(const OSErrorCase& c, std::ostream* os) {
  *os << c.code << " " << testing::Printable(c.systemText);
}

class OSErrorTable : public ::testing::TestWithParam<OSErrorCase> {};

TEST_P(OSErrorTable, CarriesTheCodeAndTheProgramsWording) {
  const auto& c = GetParam();
  const EOSError error(c.code, c.systemText);
  // With an empty system text the message still ends in the CRLF.
  EXPECT_EQ(std::string(error.what()), c.message);
  // ErrorCode returns the code given, including 0 and -1.
  EXPECT_EQ(error.ErrorCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OSErrorTable,
    ::testing::Values(OSErrorCase{2, "No such file or directory",
                                  "System Error.  Code: 2.\r\nNo such file or directory"},
                      OSErrorCase{13, "Permission denied",
                                  "System Error.  Code: 13.\r\nPermission denied"},
                      OSErrorCase{-1, "", "System Error.  Code: -1.\r\n"},
                      // Without a code the system text says nothing useful ("Success").
                      OSErrorCase{0, "Success", "A call to an OS function failed"}));

}  // namespace
}  // namespace durnmark
