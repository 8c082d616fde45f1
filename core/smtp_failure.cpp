/*
 * Turns the outcome of a curl send into one EIdException whose class name and message the user
 * sees. It also tells whether the send ended only because the server offered no usable login.
 * SmtpFailureFor checks in a fixed order: the watchdog's timeouts, curl's timeout, the TLS codes,
 * a failed STARTTLS, the resolve, connect and memory codes, any refusing server reply, and finally
 * send and receive errors. Each result is returned by value as the base class, with its kind kept
 * in ClassName.
 */
#include "core/smtp_failure.h"

#include <cstring>

namespace durnmark {

namespace {

// OpenSSL's own reasons read "error:0A000086:SSL routines::certificate verify
// failed" or name a TLS alert; anything else broke below it.
bool IsTlsLibraryReason(const std::string& message) {
  return message.find("error:") != std::string::npos || message.find("alert") != std::string::npos;
}

EIdException NetworkFailure(const SmtpOutcome& outcome) {
  if (outcome.osErrno != 0) {
    const int code = static_cast<int>(outcome.osErrno);
    // A known errno becomes a socket error with strerror's text; without one, the failure reads as
    // the server closing the connection.
    return EIdSocketError(code, std::strerror(code));
  }
  return EIdConnClosedGracefully();
}

std::optional<EIdException> TlsFailure(const SmtpOutcome& outcome) {
  switch (outcome.code) {
    case CURLE_SSL_CONNECT_ERROR:
      // A connect error whose message holds neither "error:" nor "alert" is taken as the
      // connection breaking during the handshake.
      if (IsTlsLibraryReason(outcome.curlMessage)) {
        return EIdOSSLUnderlyingCryptoError(outcome.curlMessage);
      }
      return EIdOSSLConnectError(outcome.curlMessage);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
      return EIdOSSLUnderlyingCryptoError(outcome.curlMessage);
    case CURLE_SSL_CACERT_BADFILE:
      return EIdOSSLLoadingRootCertError();
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_NOT_BUILT_IN:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_FAILED_INIT:
      return EIdOSSLCouldNotLoadSSLLibrary();
    default:
      return std::nullopt;
  }
}

}  // namespace

EIdException SmtpFailureFor(const SmtpOutcome& outcome) {
  // The watchdog's verdict comes first, so it wins over whatever code curl reported.
  if (outcome.timeout == TimeoutKind::Connect) return EIdConnectTimeout();
  if (outcome.timeout == TimeoutKind::Read) return EIdReadTimeout();
  if (outcome.code == CURLE_OPERATION_TIMEDOUT) {
    // curl's own timeout is sorted by whether the connection had stood.
    return outcome.connected ? EIdException(EIdReadTimeout()) : EIdConnectTimeout();
  }
  if (std::optional<EIdException> tls = TlsFailure(outcome)) return *tls;
  const std::optional<std::string>& reply = outcome.dialogue.ErrorReply();
  if (outcome.code == CURLE_USE_SSL_FAILED) {
    // With a stored refusal the server's words are shown; without one, STARTTLS was not offered.
    return reply ? EIdException(EIdSMTPReplyError(*reply)) : EIdTLSClientTLSNotAvailable();
  }
  switch (outcome.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return EIdResolveError(outcome.curlMessage);
    case CURLE_COULDNT_CONNECT:
      return NetworkFailure(outcome);
    case CURLE_OUT_OF_MEMORY:
      return EIdException("EOutOfMemory", "Out of memory");
    default:
      break;
  }
  // For every code not handled above, a refusing server reply is preferred to a generic network
  // error.
  if (reply) return EIdSMTPReplyError(*reply);
  if (outcome.code == CURLE_SEND_ERROR || outcome.code == CURLE_RECV_ERROR) {
    return NetworkFailure(outcome);
  }
  return EIdException("EIdException", outcome.curlMessage);
}

bool EndedForWantOfLogin(const SmtpOutcome& outcome) {
  const SmtpDialogue& dialogue = outcome.dialogue;
  // True only when curl reports the login denied without a timeout, the server listed AUTH but not
  // LOGIN, and neither AUTH nor MAIL FROM had gone out.
  return outcome.code == CURLE_LOGIN_DENIED && outcome.timeout == TimeoutKind::None &&
         dialogue.AuthListed() && !dialogue.LoginOffered() && !dialogue.SentAuth() &&
         !dialogue.SentMail();
}

}  // namespace durnmark
