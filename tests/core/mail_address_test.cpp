/*
 * Table-driven tests for the recipient-list parser and the sender check. Accepted lists are
 * compared entry by entry against expected name and address pairs. Refused lists must throw an
 * exception whose class name is "EArgumentException" and whose message matches exactly. The sender
 * test covers the empty case and the refused ones without a table.
 */
#include "core/mail_address.h"

#include <gtest/gtest.h>

#include "core/smtp_error.h"

namespace durnmark {
namespace {

struct ListCase {
  const char* name;
  std::string text;
  // Each entry is {display name, address}, and order counts, because whole vectors are compared; a
  // bare or angled address gives an empty name.
  std::vector<MailRecipient> expected;
};

class RecipientListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(RecipientListTable, SplitsIntoAddresses) {
  // The cases show that empty entries between separators are dropped, and that a comma or
  // semicolon inside a quoted name does not split it.
  EXPECT_EQ(ParseRecipientList(GetParam().text), GetParam().expected);
}

// The naming lambda turns each case's name into the test name, so every name must be unique and
// usable as a gtest name.
INSTANTIATE_TEST_SUITE_P(
    Lists, RecipientListTable,
    ::testing::Values(ListCase{"Bare", "a@x.test", {{"", "a@x.test"}}},
                      ListCase{"Angled", "<a@x.test>", {{"", "a@x.test"}}},
                      ListCase{"Named", "Anna Alt <a@x.test>", {{"Anna Alt", "a@x.test"}}},
                      ListCase{"CommaAndSemicolon",
                               "a@x.test, b@x.test;c@x.test",
                               {{"", "a@x.test"}, {"", "b@x.test"}, {"", "c@x.test"}}},
                      ListCase{"EmptyEntriesDropped",
                               " ;a@x.test,, ;b@x.test; ",
                               {{"", "a@x.test"}, {"", "b@x.test"}}},
                      ListCase{"QuotedNameWithSeparators",
                               "\"Doe, John; Jr.\" <j@x.test>, b@x.test",
                               {{"Doe, John; Jr.", "j@x.test"}, {"", "b@x.test"}}},
                      ListCase{"EscapedQuoteInName",
                               "\"Say \\\"hi\\\"\" <h@x.test>",
                               {{"Say \"hi\"", "h@x.test"}}},
                      ListCase{"Utf8Name", "Jürgen <j@x.test>", {{"Jürgen", "j@x.test"}}},
                      ListCase{"NoAtIsTheServersBusiness", "postmaster", {{"", "postmaster"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string text;
  // This must match what() byte for byte; the quoted text echoes the whole bad entry as given.
  std::string message;
};

class BadRecipientTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRecipientTable, IsRefused) {
  try {
    ParseRecipientList(GetParam().text);
    // Reached only if the parser returned normally, which counts as a wrong acceptance.
    FAIL() << "accepted";
  } catch (const EIdException& error) {
    EXPECT_EQ(error.ClassName(), "EArgumentException");
    EXPECT_EQ(error.what(), GetParam().message);
  }
}

// Line breaks and other control bytes such as ESC share this one message.
const std::string kControl = "Line break or control character in the recipient list.";

INSTANTIATE_TEST_SUITE_P(
    Lists, BadRecipientTable,
    ::testing::Values(BadCase{"Empty", "", "No recipient address."},
                      BadCase{"OnlySeparators", " , ; ", "No recipient address."},
                      BadCase{"CrLf", "a@x.test\r\nb@x.test", kControl},
                      BadCase{"Escape", "a@x.test\x1b", kControl},
                      BadCase{"Blank", "a b@x.test", "Invalid recipient address \"a b@x.test\"."},
                      BadCase{"ClosingBracketOnly", "a@x.test> X=1",
                              "Invalid recipient address \"a@x.test> X=1\"."},
                      BadCase{"TextAfterBracket", "<a@x.test> X=1",
                              "Invalid recipient address \"<a@x.test> X=1\"."},
                      BadCase{"Unclosed", "A <a@x.test",
                              "Invalid recipient address \"A <a@x.test\"."},
                      BadCase{"EmptyBrackets", "A <>", "Invalid recipient address \"A <>\"."},
                      BadCase{"NestedBracket", "A <<a@x.test>>",
                              "Invalid recipient address \"A <<a@x.test>>\"."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SenderAddress, TakesAnAddressOrNothing) {
  EXPECT_NO_THROW(CheckSenderAddress(""));
  EXPECT_NO_THROW(CheckSenderAddress("alice@example.test"));
  EXPECT_THROW(CheckSenderAddress("alice@example.test\r\nRSET"), EArgumentException);
  EXPECT_THROW(CheckSenderAddress("alice@example.test> SIZE=1"), EArgumentException);
  EXPECT_THROW(CheckSenderAddress("<alice@example.test>"), EArgumentException);
}

}  // namespace
}  // namespace durnmark
