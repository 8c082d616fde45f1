#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/mail_address.h"
#include "core/reply_watchdog.h"
#include "core/smtp_dialogue.h"
#include "core/smtp_endpoint.h"

namespace durnmark {

struct SmtpTransportOptions {
  // A PEM file of extra trusted roots, for a relay with a private CA; empty
  // for none. The system's roots stay trusted.
  std::string caFile;
  std::chrono::milliseconds connectTimeout{8000};
  std::chrono::milliseconds replyTimeout{8000};
  // For tests only: curl's "host:port:connect-host:connect-port" entries,
  // which let the fixed ports 465 and 587 reach a test server on a free port
  // while the URL, the TLS mode and the certificate check stay as they are.
  std::vector<std::string> connectTo;
};

// One SMTP session as it ended.
struct SmtpOutcome {
  CURLcode code = CURLE_OK;
  std::string curlMessage;  // curl's error buffer, or its text for the code
  long osErrno = 0;         // the system's error number of a failed connect or receive
  bool connected = false;   // the TCP connection stood
  TimeoutKind timeout = TimeoutKind::None;
  SmtpDialogue dialogue;
};

struct SmtpAttempt {
  const SmtpEndpoint& endpoint;
  const std::string& sender;
  const std::vector<MailRecipient>& recipients;
  const std::string& message;  // the complete RFC 5322 text
  // Logs in with AUTH LOGIN when the server lists it; empty user: no login.
  const std::string& user;
  const std::string& password;
  const SmtpTransportOptions& options;
};

// Runs one session with curl: TLS 1.2 only, verified, STARTTLS required
// outside port 465, each wait limited by the watchdog. Raises
// EIdOSSLCouldNotLoadSSLLibrary when curl refuses an option the session
// needs; every other failure is in the outcome.
SmtpOutcome RunSmtpSession(const SmtpAttempt& attempt);

}  // namespace durnmark
