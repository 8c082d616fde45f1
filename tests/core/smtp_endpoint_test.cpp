/*
 * Tests ChooseSmtpEndpoint, which turns a host and a port into a URL, a port and an implicit-TLS
 * flag, and the refusals it raises. Port 465 gives smtps with implicit TLS, port 25 is moved to
 * 587, and the other ports from 1 to 65535 keep plain smtp and their own number. IPv6 literals get
 * brackets in the URL. Bad input raises an EIdException that reports the class EArgumentException,
 * with a message naming the field.
 */
#include "core/smtp_endpoint.h"

#include <gtest/gtest.h>

#include "core/smtp_error.h"
#include "tests/support/printable.h"

namespace durnmark {
namespace {

struct EndpointCase {
  const char* name;
  std::string host;
  // Signed 32-bit, so the refusal table can pass 0, negative numbers and numbers above 65535.
  std::int32_t port;
  // Compared whole by EXPECT_EQ; the three values here are the URL, the port and the implicit-TLS
  // flag.
  SmtpEndpoint expected;
};

class EndpointTable : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointTable, ChoosesSchemeAndPort) {
  const EndpointCase& c = GetParam();
  EXPECT_EQ(ChooseSmtpEndpoint(c.host, c.port), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, EndpointTable,
    ::testing::Values(
        EndpointCase{"Port465IsImplicitTls",
                     "mail.example.com",
                     465,
                     {"smtps://mail.example.com:465/", 465, true}},
        EndpointCase{"Port25BecomesSubmission",
                     "mail.example.com",
                     25,
                     {"smtp://mail.example.com:587/", 587, false}},
        EndpointCase{
            "Port587", "mail.example.com", 587, {"smtp://mail.example.com:587/", 587, false}},
        EndpointCase{
            "Port2525", "mail.example.com", 2525, {"smtp://mail.example.com:2525/", 2525, false}},
        EndpointCase{"LowestPort", "10.0.0.1", 1, {"smtp://10.0.0.1:1/", 1, false}},
        EndpointCase{"HighestPort", "10.0.0.1", 65535, {"smtp://10.0.0.1:65535/", 65535, false}},
        EndpointCase{"Ipv6GetsBrackets", "::1", 465, {"smtps://[::1]:465/", 465, true}},
        EndpointCase{"Ipv6InBrackets", "[fe80::1]", 587, {"smtp://[fe80::1]:587/", 587, false}},
        EndpointCase{
            "InternationalName", "mäil.example", 587, {"smtp://mäil.example:587/", 587, false}},
        EndpointCase{"UnderscoreName",
                     "smtp_relay.local",
                     587,
                     {"smtp://smtp_relay.local:587/", 587, false}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::string host;
  std::int32_t port;
  std::string message;
};

class RefusedEndpointTable : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEndpointTable, RaisesAnArgumentError) {
  const RefusedCase& c = GetParam();
  // Catching EIdException and comparing ClassName and what() checks both the reported class and
  // the exact text; a call that returns normally fails through FAIL().
  try {
    ChooseSmtpEndpoint(c.host, c.port);
    FAIL() << "accepted";
  } catch (const EIdException& error) {
    EXPECT_EQ(error.ClassName(), "EArgumentException");
    EXPECT_EQ(error.what(), c.message);
  }
}

// The NUL host is built with an explicit length of 6, so the NUL stays inside the string. Any
// control character gives the one control-character message. Blanks, user info, a path, a query, a
// fragment, a port or a percent escape give the invalid-name message quoting the host. Brackets
// around a name are refused, while brackets around fe80::1 pass.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedEndpointTable,
    ::testing::Values(
        RefusedCase{"Empty", "", 587, "No SMTP server given."},
        RefusedCase{"LineBreak", "mail.example.com\r\n", 587,
                    "Line break or control character in the SMTP server name."},
        RefusedCase{"Nul", std::string("mail\0x", 6), 587,
                    "Line break or control character in the SMTP server name."},
        RefusedCase{"Blank", "mail example", 587, "Invalid SMTP server name \"mail example\"."},
        RefusedCase{"UserInfo", "u:p@mail", 587, "Invalid SMTP server name \"u:p@mail\"."},
        RefusedCase{"Path", "mail/x", 587, "Invalid SMTP server name \"mail/x\"."},
        RefusedCase{"Query", "mail?x", 587, "Invalid SMTP server name \"mail?x\"."},
        RefusedCase{"Fragment", "mail#x", 587, "Invalid SMTP server name \"mail#x\"."},
        RefusedCase{"PortInHost", "mail:25", 587, "Invalid SMTP server name \"mail:25\"."},
        RefusedCase{"Percent", "mail%2f", 587, "Invalid SMTP server name \"mail%2f\"."},
        RefusedCase{"BracketsWithName", "[mail]", 587, "Invalid SMTP server name \"[mail]\"."},
        RefusedCase{"PortZero", "mail", 0, "Invalid port 0, not between 1 and 65535."},
        RefusedCase{"PortNegative", "mail", -1, "Invalid port -1, not between 1 and 65535."},
        RefusedCase{"Port65536", "mail", 65536, "Invalid port 65536, not between 1 and 65535."},
        RefusedCase{"PortMax", "mail", 2147483647,
                    "Invalid port 2147483647, not between 1 and 65535."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace durnmark
