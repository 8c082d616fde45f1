/*
 * Checks the mail composer with gtest tables and single tests: quoted-printable encoding of the
 * body, header text that turns into UTF-8 base64 encoded words when it must, the date header, and
 * a whole composed message. Every table row carries its own name, which becomes the test's name,
 * and both sides of each comparison go through Printable.
 */
#include "core/mail_message.h"

#include <gtest/gtest.h>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

using testing::Printable;

// One table row: the name that labels the test, the raw text, and the exact quoted-printable
// output expected for it.
struct QpCase {
  const char* name;
  std::string text;
  std::string encoded;
};

class QuotedPrintableTable : public ::testing::TestWithParam<QpCase> {};

TEST_P(QuotedPrintableTable, Encodes) {
  EXPECT_EQ(Printable(EncodeQuotedPrintable(GetParam().text)), Printable(GetParam().encoded));
}

// Traced rows: 80 'x' give 75 of them plus the soft "=", a 76-character line, then CRLF and the
// other 5. In EscapeNotSplit, 74 'x' plus "=3D" plus a soft "=" would make 78, so the whole escape
// moves to the next line. A dot that opens a line after a soft break is escaped just like one at a
// hard line start. Blanks and tabs at a line end become =20 and =09, and a lone CR or LF becomes
// CRLF.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedPrintableTable,
    ::testing::Values(
        QpCase{"PlainAscii", "Total disk size", "Total disk size"},
        QpCase{"TabsInside", "a\t: b", "a\t: b"}, QpCase{"Equals", "a=b", "a=3Db"},
        QpCase{"Utf8", "Größe €", "Gr=C3=B6=C3=9Fe =E2=82=AC"},
        QpCase{"BlankAndTabAtLineEnd", "a \r\nb\t", "a=20\r\nb=09"},
        QpCase{"CrLfKept", "a\r\nb", "a\r\nb"},
        QpCase{"LoneBreaksBecomeCrLf", "a\nb\rc\r\n\nd", "a\r\nb\r\nc\r\n\r\nd"},
        QpCase{"DotAtLineStart", ".\r\n.a\r\nb.", "=2E\r\n=2Ea\r\nb."},
        QpCase{"ControlCharacter", std::string("a\0b\x7f", 4), "a=00b=7F"},
        QpCase{"SoftBreakAt76", std::string(80, 'x'),
               std::string(75, 'x') + "=\r\n" + std::string(5, 'x')},
        // An escape is never split by a soft break.
        QpCase{"EscapeNotSplit", std::string(74, 'x') + "=", std::string(74, 'x') + "=\r\n=3D"},
        QpCase{"DotAfterSoftBreak", std::string(75, 'x') + ".", std::string(75, 'x') + "=\r\n=2E"},
        QpCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderCase {
  const char* name;
  std::string text;
  std::string encoded;
};

class HeaderTextTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTextTable, EncodesWhenNeeded) {
  // Every row passes 9 as the second argument, and the lengths in the rows below hold for that
  // value: 69 plain bytes stay plain, 70 are encoded, and encoded words carry 39 bytes on the
  // first line and 45 on each further one.
  EXPECT_EQ(Printable(EncodeHeaderText(GetParam().text, 9)), Printable(GetParam().encoded));
}

// Line breaks collapse into blanks, so the text cannot start a header line of its own. Text that
// merely looks like an encoded word is itself encoded rather than left plain.
INSTANTIATE_TEST_SUITE_P(
    Subjects, HeaderTextTable,
    ::testing::Values(HeaderCase{"Ascii", "Server disk C : OK", "Server disk C : OK"},
                      HeaderCase{"Empty", "", ""},
                      HeaderCase{"Utf8", "Größe : OK", "=?UTF-8?B?R3LDtsOfZSA6IE9L?="},
                      HeaderCase{"LineBreaksBecomeBlanks", "a\r\nBcc: x", "a Bcc: x"},
                      HeaderCase{"LoneLf", "a\nb\rc", "a b c"},
                      HeaderCase{"EncodedWordLookalike", "=?x?=", "=?UTF-8?B?PT94Pz0=?="},
                      HeaderCase{"Longest plain", std::string(69, 'a'), std::string(69, 'a')},
                      // 39 bytes fill the first line to 76 characters, 45 each further one.
                      HeaderCase{"TooLongIsSplitIntoWords", std::string(70, 'a'),
                                 "=?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh?="
                                 "\r\n =?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYQ==?="},
                      // A character is never cut between two words: the first word ends
                      // before the euro sign whose bytes would cross the 39-byte limit.
                      HeaderCase{"CharactersStayWhole", std::string(37, 'a') + "€",
                                 "=?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYQ==?="
                                 "\r\n =?UTF-8?B?4oKs?="}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the blank in "Longest plain"
      // becomes an underscore.
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// The 999 milliseconds are dropped, not rounded, so the second still prints as 09. The day name,
// the two-digit day and the zone "+0000" always follow the UTC form. A leap day is accepted like
// any other day.
TEST(MailDate, IsRfc5322InUtc) {
  using namespace std::chrono;
  const sys_days day = year{2025} / March / 5;
  EXPECT_EQ(FormatMailDate(day + hours(14) + minutes(3) + seconds(9) + milliseconds(999)),
            "Wed, 05 Mar 2025 14:03:09 +0000");
  EXPECT_EQ(FormatMailDate(sys_days{year{2024} / February / 29}),
            "Thu, 29 Feb 2024 00:00:00 +0000");
}

// The recipients cover three forms. An empty display name gives the bare address, a name holding a
// comma is quoted, and a non-ASCII name becomes an encoded word. The To header folds after the
// second address with CRLF and a blank. The Message-ID takes the sender's domain, the body's "="
// becomes "=3D", and a final CRLF closes the body.
TEST(ComposeMailMessage, WritesTheHeadersAndTheEncodedBody) {
  using namespace std::chrono;
  MailMessageFields fields;
  fields.from = "alice@example.test";
  fields.to = {{"", "bob@example.test"}, {"Doe, Carol", "carol@example.test"}, {"Jö", "j@x.test"}};
  fields.subject = "Server disk C : OK";
  fields.body = "Size\t: 1 GB\r\nx=1";
  fields.date = sys_days{year{2025} / March / 14} + hours(7);
  fields.messageId = "0123abcd";
  EXPECT_EQ(Printable(ComposeMailMessage(fields)),
            Printable("Date: Fri, 14 Mar 2025 07:00:00 +0000\r\n"
                      "From: alice@example.test\r\n"
                      "To: bob@example.test, \"Doe, Carol\" <carol@example.test>,\r\n"
                      " =?UTF-8?B?SsO2?= <j@x.test>\r\n"
                      "Subject: Server disk C : OK\r\n"
                      "Message-ID: <0123abcd@example.test>\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: text/plain; charset=utf-8\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n"
                      "\r\n"
                      "Size\t: 1 GB\r\n"
                      "x=3D1\r\n"));
}

// Without a sender there is no From header, and the Message-ID falls back to the domain
// "localhost".
TEST(ComposeMailMessage, WithoutSenderHasNoFromAndAnIdOfItsOwn) {
  MailMessageFields fields;
  fields.to = {{"", "bob@example.test"}};
  fields.messageId = "id";
  const std::string message = ComposeMailMessage(fields);
  EXPECT_EQ(message.find("From:"), std::string::npos);
  EXPECT_NE(message.find("Message-ID: <id@localhost>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace durnmark
