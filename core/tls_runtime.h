#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

namespace durnmark {

// Why the TLS runtime cannot carry a mail, or nullopt when it can: curl must
// have initialised (which initialises its TLS backend), be built with TLS and
// SMTPS, and use OpenSSL, through which the extra trusted roots are added.
// Initialises curl for the process on first use.
std::optional<std::string> TlsRuntimeProblem();

// The same judgement on a given description of curl.
std::optional<std::string> TlsRuntimeProblemIn(CURLcode initResult,
                                               const curl_version_info_data& info);

// "Abort: SSL libraries missing (<names>)", shown when the program cannot
// start for want of a TLS runtime.
std::string SslLibrariesMissingText(const std::string& libraryNames);

}  // namespace durnmark
