/*
 * Checks that the linked TLS runtime works; otherwise it builds the abort message naming libcurl
 * and libssl.
 */
#include "core/tls_runtime.h"
#include "platform/tls_libraries.h"

namespace durnmark {

std::string TlsLibraryNames() { return "libcurl, libssl"; }

std::optional<std::string> P_PrepareSSLLibraries() {
  if (!TlsRuntimeProblem()) return std::nullopt;
  return SslLibrariesMissingText(TlsLibraryNames());
}

void P_RemoveSSLLibraries() {}

}  // namespace durnmark
