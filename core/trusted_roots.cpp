#include "core/trusted_roots.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <memory>

namespace durnmark {

bool AddTrustedRootsFromFile(X509_STORE* store, const std::string& pemFile) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(pemFile.c_str(), "r"),
                                                       &BIO_free);
  if (!file) {
    ERR_clear_error();
    return false;
  }
  int added = 0;
  while (X509* certificate = PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr)) {
    // A certificate the store holds already is no failure.
    if (X509_STORE_add_cert(store, certificate) == 1) ++added;
    X509_free(certificate);
  }
  // The loop ends with "no start line" at the end of the file.
  ERR_clear_error();
  return added > 0;
}

}  // namespace durnmark
