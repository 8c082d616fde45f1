/*
 * Table-tests TlsRuntimeProblemIn, which takes curl's init result and version info and returns
 * nullopt when mail can go out over TLS, or else a text naming the problem found. The Curl helper
 * builds a version record with only the features, TLS library name and protocol list set, so each
 * case differs from the good one in one field. Two more tests check the curl actually linked into
 * the test and the abort text that names missing libraries.
 */
#include "core/tls_runtime.h"

#include <gtest/gtest.h>

namespace durnmark {
namespace {

// Null-terminated, in the same shape as curl's own protocols list.
const char* const kSmtpProtocols[] = {"smtp", "smtps", nullptr};
// This list has plain smtp but lacks smtps.
const char* const kPlainProtocols[] = {"http", "smtp", nullptr};

curl_version_info_data Curl(int features, const char* sslVersion,
                            const char* const* protocols = kSmtpProtocols) {
  // Value-initialisation zeroes every field that the cases do not set.
  curl_version_info_data info{};
  info.features = features;
  info.ssl_version = sslVersion;
  info.protocols = protocols;
  return info;
}

struct RuntimeCase {
  const char* name;
  CURLcode init;
  curl_version_info_data info;
  // nullopt means the build is expected to pass with no problem.
  std::optional<std::string> problem;
};

class TlsRuntimeTable : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(TlsRuntimeTable, JudgesWhetherMailCanGoOutOverTls) {
  // The whole optional is compared, so both the presence of a problem and its exact text must
  // match.
  EXPECT_EQ(TlsRuntimeProblemIn(GetParam().init, GetParam().info), GetParam().problem);
}

// In the InitFailed case a failed init is reported even though the version info is good. A missing
// TLS feature flag and a missing TLS library name both give the same text. The last case requires
// OpenSSL as the backend and names the one that was found.
INSTANTIATE_TEST_SUITE_P(
    Builds, TlsRuntimeTable,
    ::testing::Values(
        RuntimeCase{"OpenSsl", CURLE_OK, Curl(CURL_VERSION_SSL, "OpenSSL/3.0.19"), std::nullopt},
        RuntimeCase{"InitFailed", CURLE_FAILED_INIT, Curl(CURL_VERSION_SSL, "OpenSSL/3.0.19"),
                    "curl could not initialise: Failed initialization"},
        RuntimeCase{"NoTlsFeature", CURLE_OK, Curl(0, "OpenSSL/3.0.19"),
                    "curl is built without TLS"},
        RuntimeCase{"NoTlsLibrary", CURLE_OK, Curl(CURL_VERSION_SSL, nullptr),
                    "curl is built without TLS"},
        RuntimeCase{"NoSmtps", CURLE_OK, Curl(CURL_VERSION_SSL, "OpenSSL/3.0.19", kPlainProtocols),
                    "curl is built without SMTPS"},
        RuntimeCase{"OtherBackend", CURLE_OK, Curl(CURL_VERSION_SSL, "GnuTLS/3.7.9"),
                    "curl uses GnuTLS/3.7.9 instead of OpenSSL"}),
    [](const auto& info) { return std::string(info.param.name); });

// This depends on the libcurl installed where the tests run, not on the table.
TEST(TlsRuntime, WorksOnThisSystem) { EXPECT_EQ(TlsRuntimeProblem(), std::nullopt); }

TEST(TlsRuntime, AbortTextNamesTheLibraries) {
  // The given library list is put in parentheses after the fixed abort text.
  EXPECT_EQ(SslLibrariesMissingText("libcurl, libssl"),
            "Abort: SSL libraries missing (libcurl, libssl)");
}

}  // namespace
}  // namespace durnmark
