#pragma once

#include <openssl/x509.h>

#include <string>

namespace durnmark {

// Adds the certificates of a PEM file to a store of trusted roots, keeping
// those already in it: a relay with a private CA must not cost the trust in
// the system's roots. False when the file cannot be read or holds no
// certificate; the store may then hold some of the file's certificates.
bool AddTrustedRootsFromFile(X509_STORE* store, const std::string& pemFile);

}  // namespace durnmark
