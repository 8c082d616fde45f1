/*
 * Initialises curl once per process and judges whether its build can carry a mail. It checks
 * initialisation, TLS support, SMTPS and an OpenSSL backend, in that order.
 */
#include "core/tls_runtime.h"

#include <cstring>
#include <mutex>

namespace durnmark {

namespace {

// curl_global_init is not thread-safe and must run once before any handle.
CURLcode InitialiseCurl() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  // call_once runs the global init exactly once, even for concurrent callers. Every later caller
  // gets the stored result, so a failed init stays failed.
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}

bool HasProtocol(const curl_version_info_data& info, const char* name) {
  // The protocol list ends with a null entry; a null list matches nothing.
  for (const char* const* protocol = info.protocols; protocol && *protocol; ++protocol) {
    if (std::strcmp(*protocol, name) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> TlsRuntimeProblemIn(CURLcode initResult,
                                               const curl_version_info_data& info) {
  if (initResult != CURLE_OK) {
    return std::string("curl could not initialise: ") + curl_easy_strerror(initResult);
  }
  if (!(info.features & CURL_VERSION_SSL) || !info.ssl_version || !*info.ssl_version) {
    return "curl is built without TLS";
  }
  if (!HasProtocol(info, "smtps")) return "curl is built without SMTPS";
  // Compares the first 8 bytes, the length of "OpenSSL/".
  if (std::strncmp(info.ssl_version, "OpenSSL/", 8) != 0) {
    return std::string("curl uses ") + info.ssl_version + " instead of OpenSSL";
  }
  return std::nullopt;
}

std::optional<std::string> TlsRuntimeProblem() {
  const CURLcode init = InitialiseCurl();
  return TlsRuntimeProblemIn(init, *curl_version_info(CURLVERSION_NOW));
}

std::string SslLibrariesMissingText(const std::string& libraryNames) {
  return "Abort: SSL libraries missing (" + libraryNames + ")";
}

}  // namespace durnmark
