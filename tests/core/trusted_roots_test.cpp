/*
 * Tests AddTrustedRootsFromFile, which adds the CA certificates from a PEM file to an existing
 * OpenSSL X509_STORE. The fixture makes a temporary folder, has TestCertificates write two CAs and
 * their leaves there, and puts the first CA into a store, where it stands for the system's roots.
 * Verifies builds a verification context for a leaf certificate against a store, so each test
 * shows which roots the store trusts before and after the call. The tests cover adding to existing
 * roots, a bundle holding several roots, and failure on unreadable input.
 */
#include "core/trusted_roots.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/smtp_test_server.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;

using Store = std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Returns a null holder when the file cannot be opened or holds no readable PEM certificate; only
// the first certificate in the file is read.
Certificate Load(const std::string& path) {
  // The BIO is freed when this function returns, after the certificate has been read out of it.
  const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "r"), &BIO_free);
  return Certificate(file ? PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr) : nullptr,
                     &X509_free);
}

// No untrusted intermediates are passed, so the leaf verifies only if a root in the store signed
// it directly.
bool Verifies(X509_STORE* store, const std::string& leaf) {
  const Certificate certificate = Load(leaf);
  const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(
      X509_STORE_CTX_new(), &X509_STORE_CTX_free);
  X509_STORE_CTX_init(context.get(), store, certificate.get(), nullptr);
  // X509_verify_cert returns 1 only when the chain verifies; both 0 and negative results count as
  // failure here.
  return X509_verify_cert(context.get()) == 1;
}

// Two CAs: the first stands for the system's roots, the second is the extra file.
class TrustedRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in place, so pattern then holds the name of the folder it
    // created.
    char pattern[] = "/tmp/durnmark-roots-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    certificates = std::make_unique<testing::TestCertificates>(folder);
    // X509_STORE_add_cert takes its own reference to the certificate, so the temporary holder can
    // free its copy at the end of this statement.
    ASSERT_EQ(X509_STORE_add_cert(store.get(), Load(certificates->caFile).get()), 1);
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  std::unique_ptr<testing::TestCertificates> certificates;
  Store store{X509_STORE_new(), &X509_STORE_free};
};

TEST_F(TrustedRootsTest, AddsTheFilesRootsAndKeepsThoseAlreadyTrusted) {
  // This establishes the starting point: the second CA's leaf is not trusted yet.
  ASSERT_FALSE(Verifies(store.get(), certificates->otherCaLeafCert));
  EXPECT_TRUE(AddTrustedRootsFromFile(store.get(), certificates->otherCaFile));
  EXPECT_TRUE(Verifies(store.get(), certificates->otherCaLeafCert));
  // The first CA's server certificate still verifies, so adding roots keeps the ones already in
  // the store.
  EXPECT_TRUE(Verifies(store.get(), certificates->serverCert));
}

TEST_F(TrustedRootsTest, SeveralRootsInOneFile) {
  Store empty(X509_STORE_new(), &X509_STORE_free);
  const fs::path bundle = folder / "bundle.pem";
  // Both CA files are copied back to back into one file, giving two PEM certificates.
  std::ofstream(bundle) << std::ifstream(certificates->caFile).rdbuf()
                        << std::ifstream(certificates->otherCaFile).rdbuf();
  // The store starts empty, so both verifications below depend only on the roots read from the
  // bundle.
  EXPECT_TRUE(AddTrustedRootsFromFile(empty.get(), bundle.string()));
  EXPECT_TRUE(Verifies(empty.get(), certificates->serverCert));
  EXPECT_TRUE(Verifies(empty.get(), certificates->otherCaLeafCert));
}

TEST_F(TrustedRootsTest, UnreadableOrEmptyFileFailsAndKeepsTheStore) {
  std::ofstream(folder / "not.pem") << "no certificate here\n";
  // The three inputs are a file that does not exist, a file with no PEM certificate in it, and a
  // folder.
  for (const fs::path& file : {folder / "missing.pem", folder / "not.pem", folder}) {
    EXPECT_FALSE(AddTrustedRootsFromFile(store.get(), file.string())) << file;
  }
  // After the three failures, the root added in SetUp still verifies.
  EXPECT_TRUE(Verifies(store.get(), certificates->serverCert));
}

}  // namespace
}  // namespace durnmark
