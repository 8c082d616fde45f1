#pragma once

#include <stdexcept>
#include <string>

namespace durnmark {

// A failed send. The class name is part of the text the user sees ("SMTP
// Error: EIdReadTimeout - Read timed out."), so each kind keeps the name
// administrators know from the classic mail client.
class EIdException : public std::runtime_error {
 public:
  EIdException(std::string className, const std::string& message)
      : std::runtime_error(message), className_(std::move(className)) {}
  const std::string& ClassName() const { return className_; }

 private:
  std::string className_;
};

// No connection within the connect time-out.
class EIdConnectTimeout : public EIdException {
 public:
  EIdConnectTimeout() : EIdException("EIdConnectTimeout", "Connect timed out.") {}
};

// No server reply within the reply time-out.
class EIdReadTimeout : public EIdException {
 public:
  EIdReadTimeout() : EIdException("EIdReadTimeout", "Read timed out.") {}
};

// A network error: "Socket Error # <code>" CR LF "<system text>".
class EIdSocketError : public EIdException {
 public:
  EIdSocketError(int code, const std::string& text)
      : EIdException("EIdSocketError", "Socket Error # " + std::to_string(code) + "\r\n" + text) {}
};

// The server's name could not be resolved.
class EIdResolveError : public EIdException {
 public:
  explicit EIdResolveError(const std::string& message) : EIdException("EIdResolveError", message) {}
};

// The server closed the connection in the middle of the dialogue.
class EIdConnClosedGracefully : public EIdException {
 public:
  EIdConnClosedGracefully()
      : EIdException("EIdConnClosedGracefully", "Connection Closed Gracefully.") {}
};

// The server refused a command; the message is its reply.
class EIdSMTPReplyError : public EIdException {
 public:
  explicit EIdSMTPReplyError(const std::string& reply) : EIdException("EIdSMTPReplyError", reply) {}
};

// The server does not offer STARTTLS, so nothing may be sent to it.
class EIdTLSClientTLSNotAvailable : public EIdException {
 public:
  EIdTLSClientTLSNotAvailable()
      : EIdException("EIdTLSClientTLSNotAvailable", "SSL/TLS is not available on this server.") {}
};

inline std::string SslConnectMessage(const std::string& reason) {
  return "Error connecting with SSL.\r\n" + reason;
}

// The TLS library itself rejected the handshake (certificate, protocol).
class EIdOSSLUnderlyingCryptoError : public EIdException {
 public:
  explicit EIdOSSLUnderlyingCryptoError(const std::string& reason)
      : EIdException("EIdOSSLUnderlyingCryptoError", SslConnectMessage(reason)) {}
};

// The handshake failed for another reason (the connection broke).
class EIdOSSLConnectError : public EIdException {
 public:
  explicit EIdOSSLConnectError(const std::string& reason)
      : EIdException("EIdOSSLConnectError", SslConnectMessage(reason)) {}
};

// The file of extra trusted roots could not be read.
class EIdOSSLLoadingRootCertError : public EIdException {
 public:
  EIdOSSLLoadingRootCertError()
      : EIdException("EIdOSSLLoadingRootCertError", "Could not load root certificate.") {}
};

// The TLS runtime cannot be used; the result display singles out this name.
class EIdOSSLCouldNotLoadSSLLibrary : public EIdException {
 public:
  EIdOSSLCouldNotLoadSSLLibrary()
      : EIdException("EIdOSSLCouldNotLoadSSLLibrary", "Could not load SSL library.") {}
};

// Input that would change the SMTP dialogue or the message headers (a line
// break in an address, say) is refused before anything is connected.
class EArgumentException : public EIdException {
 public:
  explicit EArgumentException(const std::string& message)
      : EIdException("EArgumentException", message) {}
};

}  // namespace durnmark
