#pragma once

#include <cstdint>
#include <string>

namespace durnmark {

// Where and how a send connects.
struct SmtpEndpoint {
  std::string url;  // smtps://host:465/ or smtp://host:port/
  std::int32_t port = 0;
  bool implicitTls = false;

  bool operator==(const SmtpEndpoint&) const = default;
};

// Port 465 speaks TLS from the first byte; every other port starts in plain
// text and must be upgraded with STARTTLS, and port 25 (where providers block
// submission) is replaced by the submission port 587. The URL has an empty
// path, so that curl introduces itself with the local host name.
//
// Raises EArgumentException for an empty host, a host that is not a plain
// name or address (anything that could change the URL's meaning), and a port
// outside 1..65535.
SmtpEndpoint ChooseSmtpEndpoint(const std::string& host, std::int32_t port);

}  // namespace durnmark
