/*
 * Tests how a finished SMTP transfer becomes an exception, and whether a failed login should be
 * tried again. Outcome builds an SmtpOutcome from a curl code, curl's message, an OS errno, a
 * scripted dialogue, a connected flag and a time-out kind. SmtpFailureFor maps that outcome to an
 * EIdException, whose class name and text are compared, and EndedForWantOfLogin decides the retry.
 * The tables fix the precedence: a watchdog time-out wins over the dialogue, a refusal in the
 * dialogue becomes an SMTP reply error, and an errno becomes a socket error with the system's
 * text.
 */
#include "core/smtp_failure.h"

#include <gtest/gtest.h>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

using testing::Printable;

// An outcome with the given code and message, after the given lines ("C:"
// lines are the client's).
SmtpOutcome Outcome(CURLcode code, std::string message = "", long osErrno = 0,
                    const std::vector<std::string>& lines = {}, bool connected = true,
                    TimeoutKind timeout = TimeoutKind::None) {
  // The defaults give a connected session with no time-out, an empty message and errno 0, so most
  // cases name only the curl code.
  SmtpOutcome outcome;
  outcome.code = code;
  outcome.curlMessage = std::move(message);
  outcome.osErrno = osErrno;
  // connected decides which time-out a curl time-out becomes: CurlTimeoutConnected expects a read
  // time-out and CurlTimeoutConnecting a connect time-out.
  outcome.connected = connected;
  outcome.timeout = timeout;
  for (const std::string& line : lines) {
    if (line.rfind("C:", 0) == 0) {
      // Lines are passed without CR LF here, and the expected messages carry none either.
      outcome.dialogue.ClientLine(line.substr(2));
    } else {
      outcome.dialogue.ServerLine(line);
    }
  }
  return outcome;
}

struct FailureCase {
  const char* name;
  SmtpOutcome outcome;
  std::string className;
  std::string message;
};

class SmtpFailureTable : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SmtpFailureTable, NamesTheClassAndMessage) {
  const EIdException failure = SmtpFailureFor(GetParam().outcome);
  EXPECT_EQ(failure.ClassName(), GetParam().className);
  EXPECT_EQ(Printable(failure.what()), Printable(GetParam().message));
}

// A refused recipient followed by an ordinary QUIT; the 550 reply is the one expected to surface.
const std::vector<std::string> kRcptRefused = {"C:RCPT TO:<a@x>", "550 5.1.1 unknown", "C:QUIT",
                                               "221 bye"};
const std::string kSslReason = "error:0A000086:SSL routines::certificate verify failed";

// TLS failures put curl's message after "Error connecting with SSL." and CR LF. A message with
// SSL_ERROR_SYSCALL becomes a connect error, while other handshake and verification failures are
// crypto errors, even after an older refused EHLO. A refusal in the dialogue wins over curl's
// message, but a STARTTLS failure with no refusal becomes TLS-not-available. A receive failure
// with errno 0 counts as a graceful close. A code that is not mapped keeps curl's message under
// plain EIdException.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SmtpFailureTable,
    ::testing::Values(
        FailureCase{"WatchdogConnect",
                    Outcome(CURLE_ABORTED_BY_CALLBACK, "", 0, {}, false, TimeoutKind::Connect),
                    "EIdConnectTimeout", "Connect timed out."},
        // The time-out wins over whatever else the session saw.
        FailureCase{
            "WatchdogRead",
            Outcome(CURLE_ABORTED_BY_CALLBACK, "", 0, kRcptRefused, true, TimeoutKind::Read),
            "EIdReadTimeout", "Read timed out."},
        FailureCase{"CurlTimeoutConnected", Outcome(CURLE_OPERATION_TIMEDOUT, "", 0, {}, true),
                    "EIdReadTimeout", "Read timed out."},
        FailureCase{"CurlTimeoutConnecting", Outcome(CURLE_OPERATION_TIMEDOUT, "", 0, {}, false),
                    "EIdConnectTimeout", "Connect timed out."},
        FailureCase{
            "VerificationFailed",
            Outcome(CURLE_PEER_FAILED_VERIFICATION,
                    "SSL certificate problem: self-signed certificate"),
            "EIdOSSLUnderlyingCryptoError",
            "Error connecting with SSL.\r\nSSL certificate problem: self-signed certificate"},
        FailureCase{"HandshakeRefusedByOpenSsl", Outcome(CURLE_SSL_CONNECT_ERROR, kSslReason),
                    "EIdOSSLUnderlyingCryptoError", "Error connecting with SSL.\r\n" + kSslReason},
        FailureCase{"HandshakeCutOff",
                    Outcome(CURLE_SSL_CONNECT_ERROR,
                            "OpenSSL SSL_connect: SSL_ERROR_SYSCALL in connection to x:465"),
                    "EIdOSSLConnectError",
                    "Error connecting with SSL.\r\nOpenSSL SSL_connect: SSL_ERROR_SYSCALL in "
                    "connection to x:465"},
        FailureCase{"TlsFailureAfterAStaleRefusal",
                    Outcome(CURLE_PEER_FAILED_VERIFICATION, "bad", 0, {"C:EHLO x", "502 no"}),
                    "EIdOSSLUnderlyingCryptoError", "Error connecting with SSL.\r\nbad"},
        FailureCase{"CaFileUnreadable", Outcome(CURLE_SSL_CACERT_BADFILE),
                    "EIdOSSLLoadingRootCertError", "Could not load root certificate."},
        FailureCase{"NotBuiltIn", Outcome(CURLE_NOT_BUILT_IN), "EIdOSSLCouldNotLoadSSLLibrary",
                    "Could not load SSL library."},
        FailureCase{"NoSmtps", Outcome(CURLE_UNSUPPORTED_PROTOCOL), "EIdOSSLCouldNotLoadSSLLibrary",
                    "Could not load SSL library."},
        FailureCase{"TlsEngine", Outcome(CURLE_SSL_ENGINE_INITFAILED),
                    "EIdOSSLCouldNotLoadSSLLibrary", "Could not load SSL library."},
        FailureCase{"Unresolved",
                    Outcome(CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: mail.invalid", 0,
                            {}, false),
                    "EIdResolveError", "Could not resolve host: mail.invalid"},
        FailureCase{"Refused", Outcome(CURLE_COULDNT_CONNECT, "Failed to connect", 111, {}, false),
                    "EIdSocketError", "Socket Error # 111\r\nConnection refused"},
        FailureCase{"Unreachable",
                    Outcome(CURLE_COULDNT_CONNECT, "Failed to connect", 101, {}, false),
                    "EIdSocketError", "Socket Error # 101\r\nNetwork is unreachable"},
        FailureCase{"StartTlsNotOffered", Outcome(CURLE_USE_SSL_FAILED, "STARTTLS not supported."),
                    "EIdTLSClientTLSNotAvailable", "SSL/TLS is not available on this server."},
        FailureCase{"StartTlsRefused",
                    Outcome(CURLE_USE_SSL_FAILED, "STARTTLS denied", 0,
                            {"C:STARTTLS", "454 4.7.0 not now", "C:QUIT", "221 bye"}),
                    "EIdSMTPReplyError", "454 4.7.0 not now"},
        FailureCase{"RecipientRefused",
                    Outcome(CURLE_SEND_ERROR, "RCPT failed: 550", 0, kRcptRefused),
                    "EIdSMTPReplyError", "550 5.1.1 unknown"},
        FailureCase{"LoginRefused",
                    Outcome(CURLE_LOGIN_DENIED, "", 0, {"C:AUTH LOGIN", "535 5.7.8 bad"}),
                    "EIdSMTPReplyError", "535 5.7.8 bad"},
        FailureCase{"MessageRefused",
                    Outcome(CURLE_WEIRD_SERVER_REPLY, "", 0, {"C:DATA", "354 go", "554 spam"}),
                    "EIdSMTPReplyError", "554 spam"},
        FailureCase{"Reset", Outcome(CURLE_RECV_ERROR, "Recv failure", 104), "EIdSocketError",
                    "Socket Error # 104\r\nConnection reset by peer"},
        FailureCase{"BrokenPipe", Outcome(CURLE_SEND_ERROR, "Send failure", 32), "EIdSocketError",
                    "Socket Error # 32\r\nBroken pipe"},
        FailureCase{"ClosedByServer", Outcome(CURLE_RECV_ERROR, "response reading failed"),
                    "EIdConnClosedGracefully", "Connection Closed Gracefully."},
        FailureCase{"OutOfMemory", Outcome(CURLE_OUT_OF_MEMORY), "EOutOfMemory", "Out of memory"},
        FailureCase{"Other", Outcome(CURLE_WEIRD_SERVER_REPLY, "Weird server reply"),
                    "EIdException", "Weird server reply"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RetryCase {
  const char* name;
  SmtpOutcome outcome;
  bool retry;
};

class RetryTable : public ::testing::TestWithParam<RetryCase> {};

// The table expects a retry only for a login denial where AUTH is listed without LOGIN, before any
// AUTH or MAIL was sent and with no time-out; each other case takes away one of these conditions.
TEST_P(RetryTable, SendsAgainOnlyWhenNothingOfTheMessageLeft) {
  EXPECT_EQ(EndedForWantOfLogin(GetParam().outcome), GetParam().retry);
}

// An EHLO reply that lists AUTH with PLAIN alone, the start of most retry cases.
const std::vector<std::string> kPlainOnly = {"C:EHLO x", "250-host", "250 AUTH PLAIN"};

// Takes the lines by value, so kPlainOnly itself is never extended.
std::vector<std::string> Then(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RetryTable,
    ::testing::Values(
        RetryCase{"LoginNotListed", Outcome(CURLE_LOGIN_DENIED, "", 0, kPlainOnly), true},
        RetryCase{"LoginListedButRefused",
                  Outcome(CURLE_LOGIN_DENIED, "", 0,
                          {"C:EHLO x", "250 AUTH LOGIN", "C:AUTH LOGIN", "535 no"}),
                  false},
        RetryCase{"AuthAlreadySent",
                  Outcome(CURLE_LOGIN_DENIED, "", 0, Then(kPlainOnly, {"C:AUTH PLAIN", "535 no"})),
                  false},
        RetryCase{"EnvelopeStarted",
                  Outcome(CURLE_LOGIN_DENIED, "", 0, Then(kPlainOnly, {"C:MAIL FROM:<a>"})), false},
        RetryCase{"NoAuthListed", Outcome(CURLE_LOGIN_DENIED, "", 0, {"C:EHLO x", "250 HELP"}),
                  false},
        RetryCase{"OtherFailure", Outcome(CURLE_SEND_ERROR, "", 0, kPlainOnly), false},
        RetryCase{"TimedOut",
                  Outcome(CURLE_LOGIN_DENIED, "", 0, kPlainOnly, true, TimeoutKind::Read), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace durnmark
