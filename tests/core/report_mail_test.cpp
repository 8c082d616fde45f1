/*
 * Checks the texts of the report mail. The body joins the texts as the window shows them, the
 * subject joins a prefix and a status word, and MailResultFor turns a send error text into the
 * text and colour shown to the user.
 */
#include "core/report_mail.h"

#include <gtest/gtest.h>

#include "core/size_units.h"
#include "tests/support/printable.h"

namespace durnmark {
namespace {

using testing::Printable;

TEST(ReportBody, HasFourLinesWithTheExactBlanksAndTabs) {
  // The fields in order: the status line, the path, the minimum, the unit index, the free-space
  // line and the total size text.
  const ReportBodyTexts texts{"Disk space check: OK",
                              "C:\\",
                              "10",
                              SizeUnitGB,
                              "Current free space\t: 123.456 GB",
                              "476.324 GB"};
  // The unit word follows the minimum ("10 GB"). The labels carry fixed blanks and tabs, and no
  // CRLF follows the last line.
  EXPECT_EQ(Printable(ComposeReportBody(texts)),
            Printable("Disk space check: OK for C:\\\r\n"
                      "Minimum required free space \t: 10 GB\r\n"
                      "Current free space\t: 123.456 GB\r\n"
                      "Total disk size             \t\t: 476.324 GB"));
}

TEST(ReportBody, TakesTheTextsAsTheWindowShowsThem) {
  // An edited path, a minimum with a group separator, the KB unit, and a
  // free-space label from an earlier refresh all go in unchanged.
  const ReportBodyTexts texts{
      "Disk space check: Warning",     "/srv/data edited/", "1,024.5", SizeUnitKB,
      "Current free space\t: Zero KB", "-0.001 KB"};
  EXPECT_EQ(Printable(ComposeReportBody(texts)),
            Printable("Disk space check: Warning for /srv/data edited/\r\n"
                      "Minimum required free space \t: 1,024.5 KB\r\n"
                      "Current free space\t: Zero KB\r\n"
                      "Total disk size             \t\t: -0.001 KB"));
}

TEST(ReportSubject, IsPrefixColonAndStatusWord) {
  EXPECT_EQ(ComposeReportSubject("Server disk C", dsOK), "Server disk C : OK");
  EXPECT_EQ(ComposeReportSubject("Server disk C", dsWarning), "Server disk C : Warning");
  // An empty prefix still leaves the blank before the colon.
  EXPECT_EQ(ComposeReportSubject("", dsOK), " : OK");
}

struct ResultCase {
  const char* name;
  std::string errorText;
  MailResult expected;
};

class MailResultTable : public ::testing::TestWithParam<ResultCase> {};

TEST_P(MailResultTable, GivesTextAndColour) {
  // The second argument is the text appended in parentheses when the error names the missing
  // library.
  const MailResult result = MailResultFor(GetParam().errorText, "libcurl, libssl");
  EXPECT_EQ(Printable(result.text), Printable(GetParam().expected.text));
  EXPECT_EQ(result.color, GetParam().expected.color);
}

const std::string kNoLibrary =
    "SMTP Error: EIdOSSLCouldNotLoadSSLLibrary - Could not load SSL library.";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MailResultTable,
    ::testing::Values(
        ResultCase{"Success", "", {"Send Successfull", {0, 128, 0}}},
        ResultCase{"ConnectTimeout",
                   "SMTP Error: EIdConnectTimeout - Connect timed out.",
                   {"Send Error: SMTP Error: EIdConnectTimeout - Connect timed out.", {255, 0, 0}}},
        ResultCase{"TlsRuntimeMissing",
                   kNoLibrary,
                   {"Send Error: " + kNoLibrary + " ( libcurl, libssl )", {255, 0, 0}}},
        // The name anywhere in the text counts, and only with its exact case.
        ResultCase{"NameInsideAReply",
                   "SMTP Error: EIdSMTPReplyError - 550 EIdOSSLCouldNotLoadSSLLibrary",
                   {"Send Error: SMTP Error: EIdSMTPReplyError - 550 "
                    "EIdOSSLCouldNotLoadSSLLibrary ( libcurl, libssl )",
                    {255, 0, 0}}},
        ResultCase{"OtherCase",
                   "SMTP Error: X - eidosslcouldnotloadssllibrary",
                   {"Send Error: SMTP Error: X - eidosslcouldnotloadssllibrary", {255, 0, 0}}},
        ResultCase{"SocketErrorKeepsItsLineBreak",
                   "SMTP Error: EIdSocketError - Socket Error # 111\r\nConnection refused",
                   {"Send Error: SMTP Error: EIdSocketError - Socket Error # 111\r\nConnection "
                    "refused",
                    {255, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace durnmark
