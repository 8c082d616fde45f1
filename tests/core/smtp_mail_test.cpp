/*
 * End-to-end tests of SendSMTPMail against a local SmtpTestServer shaped by profiles. The fixture
 * gives each test its own temporary folder, a log path and a LogContext with a fixed clock, so the
 * log line of a failed send can be predicted exactly. Send puts a marker into errorText first, so
 * a test can see whether the call touched it, and reads the log file back afterwards. The tables
 * cover delivery over TLS 1.2, servers that must receive nothing, refusals, time-outs, input
 * refused before connecting, and the message as the server parses it. The server records each
 * session's lines with plain:, tls: or tls-version: in front, which the checks search for.
 */
#include "core/smtp_mail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/base64.h"
#include "core/log_file.h"
#include "platform/file_access.h"
#include "tests/support/printable.h"
#include "tests/support/smtp_test_server.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
using testing::kSmtpTestPassword;
using testing::kSmtpTestUser;
using testing::Printable;
using testing::SmtpServerProfile;
using testing::SmtpTestServer;
namespace profiles = testing::profiles;

// The UTF-8 byte order mark at the head of a fresh log, as LogOf expects.
const std::string kBom = "\xEF\xBB\xBF";
// What the fixed clock of Log writes in front of each log line, ending in two spaces before the
// message.
const std::string kStamp = "2025-03-14 07:30:02  ";
// Put into errorText before a send; if it is still there afterwards, the call never wrote the
// error text.
const std::string kUntouched = "(as the caller passed it)";
const std::string kReportBody =
    "Disk space check: OK for /srv/data/\r\n"
    "Minimum required free space \t: 10 GB\r\n"
    "Current free space\t: 123.456 GB\r\n"
    "Total disk size             \t\t: 476.324 GB";

std::string ReadBytes(const fs::path& path) {
  // Binary mode keeps CR LF and the BOM as written. A file that was never created reads as empty,
  // which is how a successful send shows that it logged nothing.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines of a dialogue that begin with one of the commands given.
std::vector<std::string> Commands(const std::vector<std::string>& lines,
                                  const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    for (const std::string& prefix : prefixes) {
      // Prefixes match only at the start of a line; a line that matches two prefixes is pushed
      // twice.
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
  }
  return found;
}

struct SendInput {
  std::string recipients = "bob@example.test";
  std::string host = "127.0.0.1";
  std::optional<std::int32_t> port;  // none: the test server's own port
  std::string subject = "Server disk C : OK";
  std::string user = kSmtpTestUser;
  std::string password = kSmtpTestPassword;
  std::string body = kReportBody;
};

struct SendResult {
  bool sent = false;
  std::string errorText;
  std::string log;  // the whole log file, empty when none was written
};

// A log file of its own for each test, with a fixed clock.
class SmtpMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the array holds the folder name afterwards; the
    // ASSERT ends SetUp if no folder could be made.
    char pattern[] = "/tmp/durnmark-mail-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    logPath = (folder / "Durnmark.log").string();
  }
  // remove_all also takes away the log and any file a test created inside the folder.
  void TearDown() override { fs::remove_all(folder); }

  LogContext Log() {
    // POSIX paths, invariant number formatting and a clock that always returns the same moment
    // make every log line equal to kStamp plus the message.
    return {SystemFileAccess(), PathStyle::Posix, InvariantFormatSettings(), [] {
              std::tm time{};
              // tm_year counts from 1900 and tm_mon from zero; these fields give the time shown in
              // kStamp.
              time.tm_year = 125, time.tm_mon = 2, time.tm_mday = 14;
              time.tm_hour = 7, time.tm_min = 30, time.tm_sec = 2;
              return time;
            }};
  }

  // The port comes from the input when it is set, otherwise from serverPort. The log is read back
  // whether or not the send succeeded.
  SendResult Send(const SendInput& input, int serverPort, SmtpTransportOptions options = {}) {
    SendResult result;
    result.errorText = kUntouched;
    // errorText is written only on failure, which the delivery table checks through kUntouched.
    result.sent = SendSMTPMail(Log(), logPath, input.recipients, input.host,
                               input.port.value_or(serverPort), input.subject, input.user,
                               input.password, input.body, result.errorText, options);
    result.log = ReadBytes(logPath);
    return result;
  }

  // The overload for a running server: it fills in the server's CA file and port.
  SendResult Send(const SendInput& input, const SmtpTestServer& server,
                  SmtpTransportOptions options = {}) {
    // The test server's CA is trusted unless the test chose another CA file.
    if (options.caFile.empty()) options.caFile = server.CaFile();
    return Send(input, server.Port(), std::move(options));
  }

  // The one log line a failed send writes: its error text.
  std::string LogOf(const std::string& errorText) const {
    // A failed send into a fresh log writes the BOM, the stamp, the error text and CR LF.
    return kBom + kStamp + errorText + "\r\n";
  }

  fs::path folder;
  std::string logPath;
};

// The form that every failed send's errorText takes in these tests.
std::string ErrorText(const std::string& className, const std::string& message) {
  return "SMTP Error: " + className + " - " + message;
}

// ---------------------------------------------------------------------------
// Sends that succeed, and the dialogue that carried them.

struct DeliveryCase {
  const char* name;
  SmtpServerProfile profile;
  std::optional<std::int32_t> port;  // a fixed port, redirected to the server's
  std::string user;
  bool logsIn;      // AUTH LOGIN with the credentials
  int connections;  // sessions the send took
};

class DeliveryTable : public SmtpMailTest, public ::testing::WithParamInterface<DeliveryCase> {};

// Besides the delivery, this checks several things: no AUTH, MAIL, RCPT or DATA went in plain
// text, and the last session used TLS 1.2. AUTH LOGIN carried the base64 user and password only
// where expected, and earlier sessions never reached the envelope.
TEST_P(DeliveryTable, DeliversOnceOverTls12WithNothingSentInPlainText) {
  const DeliveryCase& c = GetParam();
  SmtpTestServer server(c.profile);
  SmtpTransportOptions options;
  if (c.port) {
    // connectTo sends the fixed port on to the test server. Port 25 is rerouted from 587, because
    // the client is expected to connect there instead.
    options.connectTo = {"127.0.0.1:" + std::to_string(*c.port == 25 ? 587 : *c.port) +
                         ":127.0.0.1:" + std::to_string(server.Port())};
  }
  SendInput input;
  input.user = c.user;
  input.port = c.port;
  const SendResult result = Send(input, server, options);

  EXPECT_TRUE(result.sent) << result.errorText;
  EXPECT_EQ(result.errorText, kUntouched);
  EXPECT_EQ(result.log, "") << "a successful send logs nothing itself";
  ASSERT_EQ(server.Messages().size(), 1u);
  // An empty user gives the null reverse path <>; otherwise the user name is the sender.
  EXPECT_EQ(server.Messages()[0].from, c.user.empty() ? "<>" : c.user);
  EXPECT_EQ(server.Messages()[0].recipients, std::vector<std::string>{"bob@example.test"});

  const auto dialogues = server.Dialogues();
  // OnlyPlainOffered expects two sessions, of which only the last delivers; every other case
  // expects one.
  ASSERT_EQ(dialogues.size(), static_cast<std::size_t>(c.connections));
  const std::vector<std::string> all = server.AllLines();
  EXPECT_EQ(Commands(all, {"plain: AUTH", "plain: MAIL", "plain: RCPT", "plain: DATA"}),
            std::vector<std::string>{});
  EXPECT_TRUE(Contains(dialogues.back(), "tls-version: TLSv1.2"));
  const std::vector<std::string> auth = Commands(all, {"tls: AUTH"});
  if (c.logsIn) {
    EXPECT_EQ(auth, std::vector<std::string>{"tls: AUTH LOGIN"});
    EXPECT_TRUE(Contains(all, "tls: " + EncodeBase64(kSmtpTestUser)));
    EXPECT_TRUE(Contains(all, "tls: " + EncodeBase64(kSmtpTestPassword)));
  } else {
    EXPECT_EQ(auth, std::vector<std::string>{});
  }
  // curl may add " SIZE=<n>" after the address.
  EXPECT_EQ(Commands(dialogues.back(), {"tls: MAIL FROM:<" + c.user + ">"}).size(), 1u)
      << ::testing::PrintToString(dialogues.back());
  // Only the last session got as far as the envelope.
  for (std::size_t i = 0; i + 1 < dialogues.size(); ++i) {
    EXPECT_EQ(Commands(dialogues[i], {"tls: MAIL", "tls: RCPT", "tls: DATA"}),
              std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DeliveryTable,
    ::testing::Values(
        DeliveryCase{"StartTlsLoginOffered", profiles::StartTls(), {}, kSmtpTestUser, true, 1},
        DeliveryCase{"LoginRequired", profiles::LoginOffered(), {}, kSmtpTestUser, true, 1},
        // LOGIN not listed: the server decides, and this one accepts.
        DeliveryCase{"OnlyPlainOffered", profiles::OnlyPlainOffered(), {}, kSmtpTestUser, false, 2},
        DeliveryCase{"NoAuthListed", profiles::NoAuth(), {}, kSmtpTestUser, false, 1},
        DeliveryCase{"EmptyUserNeverLogsIn", profiles::StartTls(), {}, "", false, 1},
        DeliveryCase{"Port465IsImplicitTls", profiles::ImplicitTls(), 465, kSmtpTestUser, true, 1},
        DeliveryCase{"Port25GoesTo587WithStartTls", profiles::StartTls(), 25, kSmtpTestUser, true,
                     1},
        // 2 s before each reply, some twenty seconds in all: the 8 s limit
        // is for each reply, not for the dialogue.
        DeliveryCase{"SlowServerTwoSecondsPerReply", profiles::Slow(), {}, kSmtpTestUser, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpMailTest, ImplicitTlsSpeaksTlsFromTheFirstByte) {
  SmtpTestServer server(profiles::ImplicitTls());
  SmtpTransportOptions options;
  options.connectTo = {"127.0.0.1:465:127.0.0.1:" + std::to_string(server.Port())};
  SendInput input;
  input.port = 465;
  ASSERT_TRUE(Send(input, server, options).sent);
  // at(0) throws instead of reading past the end when no session was recorded.
  const std::vector<std::string> lines = server.Dialogues().at(0);
  ASSERT_FALSE(lines.empty());
  // A TLS version as the very first recorded line shows that the handshake came before any SMTP
  // command.
  EXPECT_EQ(lines[0], "tls-version: TLSv1.2");
  EXPECT_EQ(Commands(lines, {"plain: "}), std::vector<std::string>{});
  EXPECT_EQ(Commands(lines, {"tls: STARTTLS"}), std::vector<std::string>{});
}

TEST_F(SmtpMailTest, StartTlsComesFirstAndEhloIsRepeatedWithTheLocalHostName) {
  SmtpTestServer server(profiles::StartTls());
  ASSERT_TRUE(Send({}, server).sent);
  char name[256] = "";
  // gethostname fills the buffer with this machine's name, which the client is expected to send in
  // both EHLO commands.
  gethostname(name, sizeof name);
  const std::vector<std::string> lines = server.Dialogues().at(0);
  ASSERT_GE(lines.size(), 4u);
  // The order EHLO, STARTTLS, handshake and EHLO again is checked by position.
  EXPECT_EQ(lines[0], std::string("plain: EHLO ") + name);
  EXPECT_EQ(lines[1], "plain: STARTTLS");
  EXPECT_EQ(lines[2], "tls-version: TLSv1.2");
  EXPECT_EQ(lines[3], std::string("tls: EHLO ") + name);
}

// ---------------------------------------------------------------------------
// Servers that must not get anything: the send ends before the user name,
// the password or the message travel.

struct GuardedCase {
  const char* name;
  SmtpServerProfile profile;
  bool trustTestCa;
  std::string className;
  std::string messageStart;
};

class GuardedTable : public SmtpMailTest, public ::testing::WithParamInterface<GuardedCase> {};

TEST_P(GuardedTable, FailsBeforeAuthOrEnvelopeAndLogsTheError) {
  const GuardedCase& c = GetParam();
  SmtpTestServer server(c.profile);
  SmtpTransportOptions options;
  // With the other CA, the test server's certificate cannot be verified, which is what the
  // CaNotTrusted case needs.
  options.caFile = c.trustTestCa ? server.CaFile() : server.Certificates().otherCaFile;
  // Passes the port number rather than the server, so Send's CA default does not replace the
  // choice made above.
  const SendResult result = Send({}, server.Port(), options);

  EXPECT_FALSE(result.sent);
  const std::string prefix = ErrorText(c.className, c.messageStart);
  // Only the start is compared; the TLS cases expect curl's message after the CR LF, and the table
  // does not fix its wording.
  EXPECT_EQ(result.errorText.substr(0, prefix.size()), prefix) << Printable(result.errorText);
  EXPECT_EQ(result.log, LogOf(result.errorText));
  EXPECT_EQ(result.errorText.find(kSmtpTestPassword), std::string::npos);
  EXPECT_TRUE(server.Messages().empty());
  // Neither plain nor TLS sessions may reach AUTH or the envelope, so no credentials and no
  // message leave the client.
  EXPECT_EQ(Commands(server.AllLines(), {"plain: AUTH", "plain: MAIL", "plain: RCPT", "plain: DATA",
                                         "tls: AUTH", "tls: MAIL", "tls: RCPT", "tls: DATA"}),
            std::vector<std::string>{});
}

SmtpServerProfile Tls13Only() {
  SmtpServerProfile profile;
  // A profile whose minimum is TLS 1.3; the table expects the handshake to fail with
  // EIdOSSLConnectError.
  profile.tlsMin = "1.3";
  return profile;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, GuardedTable,
    ::testing::Values(
        GuardedCase{"NoStartTlsOffered", profiles::NoStartTls(), true,
                    "EIdTLSClientTLSNotAvailable", "SSL/TLS is not available on this server."},
        GuardedCase{"StartTlsRefused", profiles::StartTlsRefused(), true, "EIdSMTPReplyError",
                    "454 4.7.0 TLS not available due to temporary reason"},
        GuardedCase{"CertificateForAnotherHost", profiles::OtherHostCertificate(), true,
                    "EIdOSSLUnderlyingCryptoError", "Error connecting with SSL.\r\n"},
        GuardedCase{"SelfSignedCertificate", profiles::SelfSignedCertificate(), true,
                    "EIdOSSLUnderlyingCryptoError", "Error connecting with SSL.\r\n"},
        GuardedCase{"CaNotTrusted", profiles::StartTls(), false, "EIdOSSLUnderlyingCryptoError",
                    "Error connecting with SSL.\r\n"},
        // The server ends the handshake without an alert of its own.
        GuardedCase{"ServerWithoutTls12", Tls13Only(), true, "EIdOSSLConnectError",
                    "Error connecting with SSL.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpMailTest, WithoutStartTlsNothingButEhloAndQuitIsSentEvenWhenAuthIsListed) {
  SmtpTestServer server(profiles::NoStartTls());
  EXPECT_FALSE(Send({}, server).sent);
  const std::vector<std::string> lines = server.AllLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("plain: EHLO ", 0), 0u);
  // Lines after the first EHLO may only be QUIT; how many there are is left open.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "plain: QUIT");
}

// An implicit-TLS server that does not chain to a trusted root: the same
// check as with STARTTLS, without a CA file the test CA is unknown.
TEST_F(SmtpMailTest, ImplicitTlsVerifiesTheCertificateToo) {
  SmtpTestServer server(profiles::ImplicitTls());
  SmtpTransportOptions options;
  options.connectTo = {"127.0.0.1:465:127.0.0.1:" + std::to_string(server.Port())};
  // The other CA did not sign this server's certificate, so verification must fail while
  // connecting.
  options.caFile = server.Certificates().otherCaFile;
  SendInput input;
  input.port = 465;
  const SendResult result = Send(input, server.Port(), options);
  EXPECT_FALSE(result.sent);
  // rfind at 0 tests the prefix only and leaves the message after it open.
  EXPECT_EQ(result.errorText.rfind(ErrorText("EIdOSSLUnderlyingCryptoError", ""), 0), 0u)
      << Printable(result.errorText);
  EXPECT_TRUE(server.Messages().empty());
}

// ---------------------------------------------------------------------------
// The server refuses a command: its reply is the error.

struct RefusalCase {
  const char* name;
  SmtpServerProfile profile;
  SendInput input;
  std::string reply;
  std::vector<std::string> forbidden;  // commands that must not have followed
};

class RefusalTable : public SmtpMailTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTable, FailsWithTheServersReplyAndDeliversNothing) {
  const RefusalCase& c = GetParam();
  SmtpTestServer server(c.profile);
  // Send with the server object trusts its CA, so these cases get past TLS to the refused command.
  const SendResult result = Send(c.input, server);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.errorText, ErrorText("EIdSMTPReplyError", c.reply));
  EXPECT_EQ(result.log, LogOf(result.errorText));
  EXPECT_TRUE(server.Messages().empty());
  // forbidden lists the commands whose absence shows that the send stopped right after the
  // refusal.
  EXPECT_EQ(Commands(server.AllLines(), c.forbidden), std::vector<std::string>{});
}

SendInput WithRecipients(const std::string& recipients) {
  SendInput input;
  input.recipients = recipients;
  return input;
}

SendInput WithLogin(const std::string& user, const std::string& password) {
  SendInput input;
  input.user = user;
  input.password = password;
  return input;
}

SmtpServerProfile Echoing(SmtpServerProfile profile) {
  profile.echoCredentials = true;
  return profile;
}

// A refusal of either recipient stops the send before DATA, and when the first is refused, the
// second's RCPT must not be sent either. The echoing case expects the password replaced by *** in
// the reply text. An empty user against a server that requires login expects the server's 530,
// with no AUTH and no RCPT.
INSTANTIATE_TEST_SUITE_P(
    Replies, RefusalTable,
    ::testing::Values(
        // Either refused recipient stops the send: nobody gets the mail.
        RefusalCase{"SecondRecipientRefused",
                    profiles::RefusedRecipient("nobody@example.test"),
                    WithRecipients("bob@example.test; nobody@example.test"),
                    "550 5.1.1 <nobody@example.test>: Recipient address rejected: User unknown",
                    {"tls: DATA"}},
        RefusalCase{"FirstRecipientRefused",
                    profiles::RefusedRecipient("nobody@example.test"),
                    WithRecipients("Nobody <nobody@example.test>, bob@example.test"),
                    "550 5.1.1 <nobody@example.test>: Recipient address rejected: User unknown",
                    {"tls: RCPT TO:<bob@example.test>", "tls: DATA"}},
        RefusalCase{"WrongPassword",
                    profiles::LoginOffered(),
                    WithLogin(kSmtpTestUser, "wrong-password"),
                    "535 5.7.8 Authentication credentials invalid",
                    {"tls: MAIL"}},
        // A server that quotes the password back: it is blotted out.
        RefusalCase{"ServerQuotesThePassword",
                    Echoing(profiles::LoginOffered()),
                    WithLogin("mallory@example.test", kSmtpTestPassword),
                    "535 5.7.8 Authentication credentials invalid for mallory@example.test/***",
                    {"tls: MAIL"}},
        RefusalCase{"NoUserWhereLoginIsRequired",
                    profiles::LoginOffered(),
                    WithLogin("", ""),
                    "530 5.7.0 Authentication required",
                    {"tls: AUTH", "tls: RCPT"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The network and the clock.

TEST_F(SmtpMailTest, RefusedConnectionIsASocketErrorWithTheSystemsCodeAndText) {
  // ClosedPort gives a port with nothing listening, so the connect is refused and the errno and
  // its system text appear in the message.
  const SendResult result = Send({}, testing::ClosedPort());
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.errorText,
            ErrorText("EIdSocketError", "Socket Error # 111\r\nConnection refused"));
  EXPECT_EQ(result.log, LogOf(result.errorText));
}

TEST_F(SmtpMailTest, ResetConnectionIsASocketError) {
  // The expected error is errno 104 with its system text.
  SmtpTestServer server(profiles::DropsConnection());
  const SendResult result = Send({}, server);
  EXPECT_EQ(result.errorText,
            ErrorText("EIdSocketError", "Socket Error # 104\r\nConnection reset by peer"));
}

TEST_F(SmtpMailTest, ConnectionClosedByTheServerIsNamedSo) {
  SmtpServerProfile profile;
  // The close behaviour ends the session in an orderly way; the expected class is the graceful
  // close, not a socket error.
  profile.behaviour = "close";
  SmtpTestServer server(profile);
  const SendResult result = Send({}, server);
  EXPECT_EQ(result.errorText,
            ErrorText("EIdConnClosedGracefully", "Connection Closed Gracefully."));
}

// The real limits of 8 s: a connect that is never answered, and a server
// that never greets.
TEST_F(SmtpMailTest, UnansweredConnectTimesOutWithTheConnectClass) {
  // The port object lives until Send returns, so the connect stays unanswered the whole time.
  testing::UnansweredPort port;
  const SendResult result = Send({}, port.Port());
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.errorText, ErrorText("EIdConnectTimeout", "Connect timed out."));
  EXPECT_EQ(result.log, LogOf(result.errorText));
}

TEST_F(SmtpMailTest, SilentServerTimesOutWithTheReadClass) {
  // Silent accepts the connection but never greets, so the session counts as connected and the
  // result is a read time-out.
  SmtpTestServer server(profiles::Silent());
  const SendResult result = Send({}, server);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.errorText, ErrorText("EIdReadTimeout", "Read timed out."));
  EXPECT_EQ(result.log, LogOf(result.errorText));
}

// Every later wait has the same limit; shortened here so that the table
// stays quick.
struct StallCase {
  const char* name;
  std::string muteAfter;
};

class StallTable : public SmtpMailTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTable, ServerThatStopsAnsweringTimesOutWithTheReadClass) {
  SmtpServerProfile profile;
  profile.muteAfter = GetParam().muteAfter;
  SmtpTestServer server(profile);
  SmtpTransportOptions options;
  // Once the server falls silent after the given command, the one-second wait for its reply is
  // what ends the send.
  options.replyTimeout = std::chrono::seconds(1);
  const SendResult result = Send({}, server, options);
  EXPECT_EQ(result.errorText, ErrorText("EIdReadTimeout", "Read timed out."));
  // Even a stall after RCPT leaves no message, since DATA is never completed.
  EXPECT_TRUE(server.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, StallTable,
                         ::testing::Values(StallCase{"AfterFirstEhlo", "EHLO"},
                                           StallCase{"AfterStartTls", "STARTTLS"},
                                           StallCase{"AfterAuth", "AUTH"},
                                           StallCase{"AfterRecipient", "RCPT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Input that would change the dialogue or the headers never reaches a server.

struct UnsafeCase {
  const char* name;
  SendInput input;
  std::string message;
};

class UnsafeInputTable : public SmtpMailTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeInputTable, IsRefusedBeforeAnyConnection) {
  const UnsafeCase& c = GetParam();
  // A default server is started only to prove that it saw no connection.
  SmtpTestServer server;
  const SendResult result = Send(c.input, server);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.errorText, ErrorText("EArgumentException", c.message))
      << Printable(result.errorText);
  EXPECT_EQ(result.log, LogOf(result.errorText));
  EXPECT_TRUE(server.Dialogues().empty()) << "no connection at all";
}

SendInput WithUser(const std::string& user) { return WithLogin(user, kSmtpTestPassword); }

SendInput WithHost(const std::string& host) {
  SendInput input;
  input.host = host;
  return input;
}

SendInput WithPort(std::int32_t port) {
  SendInput input;
  input.port = port;
  return input;
}

const std::string kControlInList = "Line break or control character in the recipient list.";
const std::string kControlInUser = "Line break or control character in the user name.";
const std::string kControlInHost = "Line break or control character in the SMTP server name.";

// Tab and DEL count as control characters in a recipient list. A stray > or an unclosed < makes an
// address invalid, and a list holding only separators and blanks has no address. In the user name,
// which becomes the MAIL FROM address, a > is refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, UnsafeInputTable,
    ::testing::Values(
        UnsafeCase{"RecipientCrLfCommand",
                   WithRecipients("bob@example.test\r\nRCPT TO:<eve@example.test>"),
                   kControlInList},
        UnsafeCase{"RecipientLoneLf", WithRecipients("bob@example.test\nDATA"), kControlInList},
        UnsafeCase{"RecipientLoneCr", WithRecipients("bob@example.test\rQUIT"), kControlInList},
        UnsafeCase{"RecipientNul", WithRecipients(std::string("bob@example.test\0x", 18)),
                   kControlInList},
        UnsafeCase{"RecipientTab", WithRecipients("Bob\t<bob@example.test>"), kControlInList},
        UnsafeCase{"RecipientDel", WithRecipients("bob@example.test\x7F"), kControlInList},
        UnsafeCase{"RecipientInDisplayName",
                   WithRecipients("\"Bob\r\nBcc: eve@example.test\" <bob@example.test>"),
                   kControlInList},
        UnsafeCase{"RecipientParameters", WithRecipients("bob@example.test> NOTIFY=NEVER"),
                   "Invalid recipient address \"bob@example.test> NOTIFY=NEVER\"."},
        UnsafeCase{"RecipientUnclosedBracket", WithRecipients("Bob <bob@example.test"),
                   "Invalid recipient address \"Bob <bob@example.test\"."},
        UnsafeCase{"NoRecipientAtAll", WithRecipients(" ; , "), "No recipient address."},
        UnsafeCase{"UserCrLfCommand", WithUser(kSmtpTestUser + "\r\nRCPT TO:<eve@example.test>"),
                   kControlInUser},
        UnsafeCase{"UserLoneLf", WithUser(kSmtpTestUser + "\n"), kControlInUser},
        UnsafeCase{"UserParameters", WithUser(kSmtpTestUser + "> AUTH=<>"),
                   "Invalid character in the user name \"" + kSmtpTestUser + "> AUTH=<>\"."},
        UnsafeCase{"HostCrLf", WithHost("127.0.0.1\r\nEHLO x"), kControlInHost},
        UnsafeCase{"HostWithPath", WithHost("127.0.0.1/x"),
                   "Invalid SMTP server name \"127.0.0.1/x\"."},
        UnsafeCase{"HostWithUserPart", WithHost("eve@127.0.0.1"),
                   "Invalid SMTP server name \"eve@127.0.0.1\"."},
        UnsafeCase{"EmptyHost", WithHost(""), "No SMTP server given."},
        UnsafeCase{"PortZero", WithPort(0), "Invalid port 0, not between 1 and 65535."},
        UnsafeCase{"PortNegative", WithPort(-25), "Invalid port -25, not between 1 and 65535."},
        // 65536 + 465 would otherwise wrap round to 465.
        UnsafeCase{"PortAbove65535", WithPort(66001),
                   "Invalid port 66001, not between 1 and 65535."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The message as the server's own mail parser reads it.

struct MessageCase {
  const char* name;
  std::string subject;
  std::string body;
  std::string expectedBody;  // with CR LF line ends
};

class MessageTable : public SmtpMailTest, public ::testing::WithParamInterface<MessageCase> {};

std::string WithoutFinalBreak(std::string text) {
  // Drops one trailing CR LF that the received body may end with; the expected bodies have none.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

TEST_P(MessageTable, ArrivesIntactAsStandardUtf8Text) {
  const MessageCase& c = GetParam();
  SmtpTestServer server;
  SendInput input;
  input.subject = c.subject;
  input.body = c.body;
  ASSERT_TRUE(Send(input, server).sent);
  ASSERT_EQ(server.Messages().size(), 1u);
  const testing::ReceivedMessage message = server.Messages()[0];
  EXPECT_EQ(Printable(message.subject), Printable(c.subject));
  EXPECT_EQ(Printable(WithoutFinalBreak(message.body)), Printable(c.expectedBody));
  // The header names and their order are fixed exactly, so no other header may appear.
  EXPECT_EQ(message.headers,
            (std::vector<std::string>{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                      "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_NE(message.raw.find("\r\nContent-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
  // Every line of the text is short and ends with CR LF.
  std::size_t start = 0;
  // Every LF must follow a CR on the same line, which also rules out empty lines, and the text
  // before the CR may hold at most 78 characters. So the 500-character body line and the long
  // subject must be split in the raw text and joined again by the parser. A last line without LF
  // is not checked.
  for (std::size_t end; (end = message.raw.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_GT(end, start);
    EXPECT_EQ(message.raw[end - 1], '\r');
    EXPECT_LE(end - start - 1, 78u) << message.raw.substr(start, end - start);
  }
}

// Dots at line starts must survive, lone CR or LF become CR LF, and trailing blanks, equals signs
// and a subject that looks like an encoded word must come back as sent.
INSTANTIATE_TEST_SUITE_P(
    Contents, MessageTable,
    ::testing::Values(
        MessageCase{"ReportBody", "Server disk C : OK", kReportBody, kReportBody},
        MessageCase{"Utf8", "Plattenplatz für Größe € : Warning",
                    "Freier Speicher\t: 1,5 GB — knapp\r\nÜberprüfen",
                    "Freier Speicher\t: 1,5 GB — knapp\r\nÜberprüfen"},
        MessageCase{"DotsAtLineStarts", "Dots : OK", ".\r\n..\r\n.hidden\r\nend",
                    ".\r\n..\r\n.hidden\r\nend"},
        MessageCase{"LoneLineBreaksBecomeCrLf", "Breaks : OK", "one\ntwo\rthree",
                    "one\r\ntwo\r\nthree"},
        MessageCase{"TrailingBlanksAndEquals", "a=b : OK",
                    "tail  \r\nx = y\t\r\n=?x?=", "tail  \r\nx = y\t\r\n=?x?="},
        MessageCase{
            "LongLines", std::string(120, 'S') + " : OK",
            std::string(500, 'x') + "\r\n" + std::string(300, 'y') + " " + std::string(100, 'z'),
            std::string(500, 'x') + "\r\n" + std::string(300, 'y') + " " + std::string(100, 'z')},
        MessageCase{"LongUtf8Subject",
                    std::string(60, 'a') + " " +
                        [] {
                          std::string s;
                          // Forty repeats of multi-byte characters give a subject far longer than
                          // 78 bytes, so it has to span several lines.
                          for (int i = 0; i < 40; ++i) s += "äöü€";
                          return s;
                        }(),
                    "x", "x"},
        MessageCase{"EncodedWordLookalikeSubject", "=?UTF-8?B?SGFjaw==?= : OK", "x", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line break in the subject cannot start a header of its own.
TEST_F(SmtpMailTest, SubjectWithLineBreaksCannotCreateAHeader) {
  SmtpTestServer server;
  SendInput input;
  input.subject = "Disk\r\nBcc: eve@example.test\nX-Evil: 1 : OK";
  ASSERT_TRUE(Send(input, server).sent);
  ASSERT_EQ(server.Messages().size(), 1u);
  const testing::ReceivedMessage message = server.Messages()[0];
  // Each line break in the subject becomes one space, and the Bcc text stays inside the subject
  // without adding a recipient.
  EXPECT_EQ(message.subject, "Disk Bcc: eve@example.test X-Evil: 1 : OK");
  EXPECT_EQ(std::count(message.headers.begin(), message.headers.end(), "Bcc"), 0);
  EXPECT_EQ(std::count(message.headers.begin(), message.headers.end(), "X-Evil"), 0);
  EXPECT_EQ(message.recipients, std::vector<std::string>{"bob@example.test"});
}

TEST_F(SmtpMailTest, EveryAddressOfTheListGetsItsOwnRecipientCommand) {
  SmtpTestServer server;
  // Mixes ; and , as separators, with empty entries, a quoted display name that contains a comma,
  // and a non-ASCII name.
  const std::string list =
      " Bob <bob@example.test>; \"Doe, Carol\" <carol@example.test>, ,dave@example.test;;"
      "Jürgen Groß <juergen@example.test>";
  ASSERT_TRUE(Send(WithRecipients(list), server).sent);
  ASSERT_EQ(server.Messages().size(), 1u);
  const testing::ReceivedMessage message = server.Messages()[0];
  EXPECT_EQ(message.recipients,
            (std::vector<std::string>{"bob@example.test", "carol@example.test", "dave@example.test",
                                      "juergen@example.test"}));
  // The To header keeps the display names, separates entries with a comma and a space, and drops
  // the empty ones.
  EXPECT_NE(message.raw.find("To: Bob <bob@example.test>, \"Doe, Carol\" <carol@example.test>,"),
            std::string::npos)
      << message.raw;
}

// ---------------------------------------------------------------------------
// The error text and the log.

TEST_F(SmtpMailTest, ALogThatCannotBeWrittenEscapesAndLeavesTheErrorTextAlone) {
  std::string errorText = kUntouched;
  // A plain file stands where the log's folder should be, so the log cannot be created.
  const std::string unwritable = (folder / "file" / "Durnmark.log").string();
  std::ofstream(folder / "file") << "a file where the folder should be";
  // The log failure escapes as EFCreateError rather than becoming a failed send, and errorText
  // keeps its marker.
  EXPECT_THROW(
      SendSMTPMail(Log(), unwritable, "bob@example.test", "127.0.0.1", testing::ClosedPort(), "s",
                   kSmtpTestUser, kSmtpTestPassword, "b", errorText),
      EFCreateError);
  EXPECT_EQ(errorText, kUntouched);
}

TEST_F(SmtpMailTest, MissingCaFileIsARootCertificateError) {
  SmtpTestServer server;
  SmtpTransportOptions options;
  // A CA file that does not exist maps to the root-certificate class, and nothing is delivered.
  options.caFile = (folder / "missing.pem").string();
  const SendResult result = Send({}, server, options);
  EXPECT_EQ(result.errorText,
            ErrorText("EIdOSSLLoadingRootCertError", "Could not load root certificate."));
  EXPECT_TRUE(server.Messages().empty());
}

// A second failure appends a second line: the log is never replaced.
TEST_F(SmtpMailTest, EachFailureAppendsOneLine) {
  // Both sends use one closed port, so the second differs only in its empty host.
  const int port = testing::ClosedPort();
  const SendResult first = Send({}, port);
  // The empty host fails before any connection, yet it still logs a line.
  const SendResult second = Send(WithHost(""), port);
  // Only the first line carries the BOM; the second starts directly with the stamp.
  EXPECT_EQ(second.log, LogOf(first.errorText) + kStamp + second.errorText + "\r\n");
}

}  // namespace
}  // namespace durnmark
