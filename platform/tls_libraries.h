#pragma once

#include <optional>
#include <string>

namespace durnmark {

// The libraries the TLS runtime consists of, as messages name them.
std::string TlsLibraryNames();

// The first start-up step: nullopt when mail can be sent over TLS, otherwise
// the abort message to show before the program ends. The system's libcurl
// and OpenSSL are linked normally, so nothing is unpacked anywhere; only
// whether they work is checked.
std::optional<std::string> P_PrepareSSLLibraries();

// The first step of Close App. Nothing was staged, so nothing is removed.
void P_RemoveSSLLibraries();

}  // namespace durnmark
