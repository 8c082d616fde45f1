/*
 * Checks an SMTP host and port and builds the curl URL for them. The host must be non-empty and
 * free of control characters. It is then taken as a bracketed IPv6 address, as a bare IPv6 address
 * that gets brackets, or as a host name of allowed characters. The port must lie in 1..65535, and
 * it decides the scheme and the port actually used.
 */
#include "core/smtp_endpoint.h"

#include "core/mail_address.h"
#include "core/smtp_error.h"

namespace durnmark {

namespace {

constexpr std::int32_t kImplicitTlsPort = 465;
constexpr std::int32_t kPlainSmtpPort = 25;
constexpr std::int32_t kSubmissionPort = 587;

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters, digits, "-", "." and "_", and non-ASCII bytes for international
// names, which curl converts.
bool IsHostName(const std::string& host) {
  for (const char c : host) {
    // Any ASCII byte other than a letter, a digit, "-", "." or "_" fails, while every byte of 0x80
    // and above passes.
    if (!IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_' &&
        static_cast<unsigned char>(c) < 0x80) {
      return false;
    }
  }
  return true;
}

bool IsIpv6Text(const std::string& text) {
  if (text.find(':') == std::string::npos) return false;
  for (const char c : text) {
    if (!IsHex(c) && c != ':' && c != '.') return false;
  }
  return true;
}

// The host as it stands in a URL: an IPv6 address in brackets.
std::string UrlHost(const std::string& host) {
  if (host.empty()) throw EArgumentException("No SMTP server given.");
  if (HasControlCharacter(host)) {
    throw EArgumentException("Line break or control character in the SMTP server name.");
  }
  // The length check keeps "[]" out of this branch, and "[]" then fails as a host name.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
      IsIpv6Text(host.substr(1, host.size() - 2))) {
    return host;
  }
  if (IsIpv6Text(host)) return "[" + host + "]";
  if (!IsHostName(host)) throw EArgumentException("Invalid SMTP server name \"" + host + "\".");
  return host;
}

}  // namespace

SmtpEndpoint ChooseSmtpEndpoint(const std::string& host, std::int32_t port) {
  const std::string urlHost = UrlHost(host);
  if (port < 1 || port > 65535) {
    throw EArgumentException("Invalid port " + std::to_string(port) + ", not between 1 and 65535.");
  }
  SmtpEndpoint endpoint;
  endpoint.implicitTls = port == kImplicitTlsPort;
  endpoint.port = port == kPlainSmtpPort ? kSubmissionPort : port;
  endpoint.url = std::string(endpoint.implicitTls ? "smtps://" : "smtp://") + urlHost + ":" +
                 std::to_string(endpoint.port) + "/";
  return endpoint;
}

}  // namespace durnmark
