#pragma once

#include <cstdint>
#include <string>

#include "core/log_file.h"
#include "core/smtp_session.h"

namespace durnmark {

// Sends one plain-text UTF-8 message over SMTP with TLS (implicit on port
// 465, otherwise STARTTLS, which is required; port 25 becomes 587), logging
// in with AUTH LOGIN when a user name is given and the server offers LOGIN.
//
// True when the server accepted the message; errorText is then untouched.
// Otherwise false, and errorText is "SMTP Error: <class name> - <message>",
// which is also appended to the log file whatever the log option says. Input
// that could change the dialogue or the headers (a control character in an
// address, the user name or the host) is refused before connecting. The
// password never appears in the text. Nothing is raised except a failure to
// write the log, which goes to the caller.
bool SendSMTPMail(const LogContext& log, const std::string& logFileName,
                  const std::string& recipients, const std::string& host, std::int32_t port,
                  const std::string& subject, const std::string& user, const std::string& password,
                  const std::string& body, std::string& errorText,
                  const SmtpTransportOptions& options = {});

}  // namespace durnmark
