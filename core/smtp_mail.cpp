/*
 * Sends one mail by checking the input, composing the message and running a curl session. When the
 * server lists AUTH without LOGIN, it runs the session once more without a login. A failure
 * becomes an exception with the password removed, and SendSMTPMail turns it into error text and a
 * log line.
 */
#include "core/smtp_mail.h"

#include <cstdio>
#include <random>

#include "core/base64.h"
#include "core/mail_message.h"
#include "core/smtp_error.h"
#include "core/smtp_failure.h"
#include "core/tls_runtime.h"

namespace durnmark {

namespace {

// Builds 32 lowercase hex digits from four draws of std::random_device, each zero-padded to 8
// digits so that the length never varies.
std::string NewMessageId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    id += part;
  }
  return id;
}

// A server may quote what it was sent; the password must not reach the log
// that way, neither plain nor as AUTH LOGIN sent it.
std::string WithoutSecret(std::string text, const std::string& password) {
  // An empty secret would be found at every position, so there is nothing to mask.
  if (password.empty()) return text;
  for (const std::string& secret : {password, EncodeBase64(password)}) {
    // The search resumes just past the three-character mask, so the mask itself is never searched
    // again.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + 3)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

struct SendRequest {
  const std::string& recipients;
  const std::string& host;
  std::int32_t port;
  const std::string& subject;
  const std::string& user;
  const std::string& password;
  const std::string& body;
  const SmtpTransportOptions& options;
};

// All checks run before any connection: recipients, sender and endpoint may throw, and a TLS
// runtime problem is raised as EIdOSSLCouldNotLoadSSLLibrary.
void Send(const SendRequest& request) {
  const std::vector<MailRecipient> recipients = ParseRecipientList(request.recipients);
  CheckSenderAddress(request.user);
  const SmtpEndpoint endpoint = ChooseSmtpEndpoint(request.host, request.port);
  if (TlsRuntimeProblem()) throw EIdOSSLCouldNotLoadSSLLibrary();

  const std::string message =
      ComposeMailMessage({request.user, recipients, request.subject, request.body,
                          std::chrono::system_clock::now(), NewMessageId()});
  SmtpAttempt attempt{endpoint,     request.user,     recipients,     message,
                      request.user, request.password, request.options};
  SmtpOutcome outcome = RunSmtpSession(attempt);
  // Only a session that tried to log in can have ended for want of LOGIN. The retry reuses the
  // same message and Message-ID.
  if (!request.user.empty() && EndedForWantOfLogin(outcome)) {
    // The server lists AUTH without LOGIN: no login, the server decides.
    const std::string noUser;
    outcome = RunSmtpSession(
        {endpoint, request.user, recipients, message, noUser, noUser, request.options});
  }
  if (outcome.code == CURLE_OK) return;
  const EIdException failure = SmtpFailureFor(outcome);
  // Keeps the class name of the chosen failure but scrubs its text, since a server reply quoted in
  // it may echo the password.
  throw EIdException(failure.ClassName(), WithoutSecret(failure.what(), request.password));
}

// Empty text means success. bad_alloc is caught before std::exception, from which it derives, so
// that it gets its own fixed text.
std::string ErrorTextOf(const SendRequest& request) {
  try {
    Send(request);
    return {};
  } catch (const EIdException& error) {
    return "SMTP Error: " + error.ClassName() + " - " + error.what();
  } catch (const std::bad_alloc&) {
    return "SMTP Error: EOutOfMemory - Out of memory";
  } catch (const std::exception& error) {
    return std::string("SMTP Error: Exception - ") + error.what();
  }
}

}  // namespace

bool SendSMTPMail(const LogContext& log, const std::string& logFileName,
                  const std::string& recipients, const std::string& host, std::int32_t port,
                  const std::string& subject, const std::string& user, const std::string& password,
                  const std::string& body, std::string& errorText,
                  const SmtpTransportOptions& options) {
  const std::string text =
      ErrorTextOf({recipients, host, port, subject, user, password, body, options});
  if (text.empty()) return true;
  // The log is written outside ErrorTextOf's try block, so a failed write reaches the caller.
  P_AppendLogLine(log, logFileName, text);
  errorText = text;
  return false;
}

}  // namespace durnmark
