/*
 * Seals passwords with AES-256-GCM under a per-user 32-byte key kept in a file. Protect loads the
 * key through KeyFile, creating it when absent, seals with a fresh random nonce and the fixed
 * associated data, and stores the mark followed by base64 of nonce, ciphertext and tag. Unprotect
 * returns text without the mark as plain, and otherwise only loads the key and never creates one,
 * so a missing key gives a failure with a reason. Every copy of the key is wiped after its use.
 */
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/base64.h"
#include "platform/data_protection.h"
#include "platform/file_access.h"

namespace durnmark {

namespace {

// A protected value: this mark, then base64 of nonce, ciphertext and tag.
constexpr std::string_view kMark = "{durnmark:aes-256-gcm}";
// Bound into every seal and open; a sealed value opens only with this exact text, so changing it
// makes all stored passwords fail to open.
constexpr std::string_view kAssociatedData = "Durnmark/Mail/Pass";
constexpr size_t kKeySize = 32;
// Twelve bytes is the GCM default nonce length, so no EVP_CTRL_GCM_SET_IVLEN call is needed.
constexpr size_t kNonceSize = 12;
// The full 16-byte tag is stored and checked.
constexpr size_t kTagSize = 16;

// HOME wins when set and non-empty; otherwise the password database entry of the effective user;
// "/" when neither exists.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

// The text before the last slash, or "." without one; "/key" gives the empty string, which
// CreateFolder skips.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// OPENSSL_cleanse zeroes the bytes in a way the compiler cannot drop, before clear empties the
// string.
void WipeString(std::string& secret) {
  OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The context is freed with EVP_CIPHER_CTX_free on every path; a null context fails the seal or
// open chain at its first test.
CipherContext NewContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

// The key file of one user: 32 random bytes, readable by its owner only.
class KeyFile {
 public:
  explicit KeyFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The key, or a reason why it cannot be used. A missing file is no key.
  bool Load(std::string& key, std::string& reason) const {
    // O_NOFOLLOW refuses a symbolic link at the final name, so such a link fails the open with an
    // error other than ENOENT.
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      reason = errno == ENOENT
                   ? "There is no key file " + path_ + "."
                   : "The key file " + path_ + " cannot be read: " + SystemErrorText(errno) + ".";
      return false;
    }
    struct stat info {};
    const bool statted = fstat(fd, &info) == 0;
    // One byte more than the key is read, so a longer file gives n of 33 and is judged damaged.
    std::string bytes(kKeySize + 1, '\0');
    const ssize_t n = statted ? read(fd, bytes.data(), bytes.size()) : -1;
    close(fd);
    // The checks run in order (type, owner, mode, length) and the first to fail gives the reason;
    // the bytes read are kept only when all pass.
    if (!statted || !S_ISREG(info.st_mode)) {
      reason = "The key file " + path_ + " is not a regular file.";
    } else if (info.st_uid != geteuid()) {
      reason = "The key file " + path_ + " belongs to another user and is not used.";
    } else if ((info.st_mode & 077) != 0) {
      reason = "The key file " + path_ +
               " can be read by other users and is not used; allow its owner only (chmod 600).";
    } else if (n != static_cast<ssize_t>(kKeySize)) {
      reason = "The key file " + path_ + " is damaged.";
    } else {
      bytes.resize(kKeySize);
      key = std::move(bytes);
      return true;
    }
    // Every rejected path wipes the buffer, since it may hold key bytes read before the checks.
    WipeString(bytes);
    return false;
  }

  // The key, made now when there is none yet.
  std::string LoadOrCreate() const {
    std::string key, reason;
    if (Load(key, reason)) return key;
    // A new key is made only when the name is absent; a file that exists but fails the checks, or
    // an error other than ENOENT, throws Load's reason instead of replacing the key and losing
    // every password sealed with it.
    if (access(path_.c_str(), F_OK) == 0 || errno != ENOENT) {
      throw EPasswordProtectionError(reason);
    }
    Create();
    // Loaded again after Create, so when another process linked its key first, that key is the one
    // checked and returned.
    if (!Load(key, reason)) throw EPasswordProtectionError(reason);
    return key;
  }

 private:
  // Written under another name and linked into place, so that two copies of
  // the program starting at once agree on one key and never read half of one.
  void Create() const {
    const std::string folder = FolderOf(path_);
    CreateFolder(folder);
    std::string temporary = path_ + ".new-XXXXXX";
    // mkostemp replaces the six X's and creates the file exclusively.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) Fail("cannot be created", folder);
    std::string key(kKeySize, '\0');
    // The chain stops at the first failure: random bytes, a full write of 32 bytes, then fsync so
    // the key is on disk before it takes the name.
    const bool written = RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) == 1 &&
                         write(fd, key.data(), kKeySize) == static_cast<ssize_t>(kKeySize) &&
                         fsync(fd) == 0;
    WipeString(key);
    close(fd);
    // EEXIST means another process linked its key first; that counts as success and its key is
    // used. The temporary name is removed either way.
    const bool linked = written && (link(temporary.c_str(), path_.c_str()) == 0 || errno == EEXIST);
    unlink(temporary.c_str());
    if (!linked) Fail("cannot be written", folder);
  }

  // Missing folders are made for the owner only, as the key's own folder must be.
  void CreateFolder(const std::string& folder) const {
    struct stat info {};
    // An existing path of any type stops the climb, and so does the empty folder that FolderOf
    // gives for "/x".
    if (folder.empty() || stat(folder.c_str(), &info) == 0) return;
    const auto slash = folder.rfind('/');
    // Parents are made first, recursively, stopping before the root slash.
    if (slash != std::string::npos && slash > 0) CreateFolder(folder.substr(0, slash));
    // EEXIST is accepted for a folder made by another process between stat and mkdir; folders that
    // already exist keep their own modes.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail("has no folder", folder);
  }

  [[noreturn]] void Fail(const char* what, const std::string& where) const {
    // errno is captured before the message is built, since building strings may change it.
    const std::string text = SystemErrorText(errno);
    throw EPasswordProtectionError("The key file " + path_ + " " + what + " (" + where + ": " +
                                   text + ").");
  }

  std::string path_;
};

class AesGcmPasswordProtector : public PasswordProtector {
 public:
  explicit AesGcmPasswordProtector(std::string keyFile) : keyFile_(std::move(keyFile)) {}

  // Each call loads the key from disk, creating it on first use, and wipes the copy after sealing;
  // failures propagate as EPasswordProtectionError.
  std::string Protect(const std::string& password) override {
    std::string key = keyFile_.LoadOrCreate();
    std::string sealed = Seal(key, password);
    WipeString(key);
    return std::string(kMark) + EncodeBase64(sealed);
  }

  UnprotectedPassword Unprotect(const std::string& stored) override {
    using Kind = UnprotectedPassword::Kind;
    // Text without the mark, the empty string included, is returned unchanged as Plain.
    if (!std::string_view(stored).starts_with(kMark)) return {Kind::Plain, stored, {}};
    const auto sealed = DecodeBase64(std::string_view(stored).substr(kMark.size()));
    // Fewer than 28 decoded bytes cannot hold nonce and tag; exactly 28 is an empty password.
    if (!sealed || sealed->size() < kNonceSize + kTagSize) {
      return {Kind::Failed, {}, "The stored password is damaged and was not loaded."};
    }
    std::string key, reason;
    if (!keyFile_.Load(key, reason)) {
      return {Kind::Failed, {}, "The stored password cannot be unprotected. " + reason};
    }
    // Open fails on a wrong key or any changed byte, since the tag check covers nonce, ciphertext
    // and associated data.
    auto password = Open(key, *sealed);
    WipeString(key);
    if (!password) {
      return {Kind::Failed,
              {},
              "The stored password was protected by another user's key or is damaged, and was "
              "not loaded."};
    }
    return {Kind::Unprotected, std::move(*password), {}};
  }

 private:
  // One buffer holds the nonce at 0, the ciphertext at 12 and the tag at 12 plus the password
  // length, so a 5-byte password gives 33 bytes; GCM ciphertext is as long as the plaintext.
  static std::string Seal(const std::string& key, const std::string& plain) {
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    auto* cipher = nonce + kNonceSize;
    auto* tag = cipher + plain.size();
    const auto context = NewContext();
    int length = 0;
    // The first EncryptUpdate, with a null output, feeds only the associated data; the steps stop
    // at the first failure, and any failure throws.
    const bool sealed =
        context && RAND_bytes(nonce, kNonceSize) == 1 &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
        EVP_EncryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                          static_cast<int>(kAssociatedData.size())) == 1 &&
        EVP_EncryptUpdate(context.get(), cipher, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), cipher + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    if (!sealed) throw EPasswordProtectionError("The password could not be protected.");
    return out;
  }

  static std::optional<std::string> Open(const std::string& key, const std::string& sealed) {
    // The caller has checked that sealed holds at least 28 bytes, so this subtraction cannot wrap.
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    const auto* cipher = nonce + kNonceSize;
    // The tag is copied because EVP_CTRL_GCM_SET_TAG takes a non-const pointer.
    std::string tag = sealed.substr(kNonceSize + cipherSize);
    std::string plain(cipherSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    const auto context = NewContext();
    int length = 0;
    // The tag is set before DecryptFinal_ex, which fails when it does not match; the plaintext
    // Update already wrote is then wiped.
    const bool opened =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                          static_cast<int>(kAssociatedData.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), out, &length, cipher, static_cast<int>(cipherSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), out + length, &length) == 1;
    if (!opened) {
      WipeString(plain);
      return std::nullopt;
    }
    return plain;
  }

  KeyFile keyFile_;
};

}  // namespace

std::string UserKeyFilePath() {
  // An empty value fails the slash test as well and falls back like a relative one.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  const std::string folder =
      (config != nullptr && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
  // With HOME=/home/u and no XDG_CONFIG_HOME this gives /home/u/.config/durnmark/key.
  return folder + "/durnmark/key";
}

std::unique_ptr<PasswordProtector> CreateUserPasswordProtector() {
  return CreatePasswordProtectorWithKeyFile(UserKeyFilePath());
}

std::unique_ptr<PasswordProtector> CreatePasswordProtectorWithKeyFile(const std::string& keyFile) {
  // Nothing is read or created here; the key file is first touched by Protect or Unprotect.
  return std::make_unique<AesGcmPasswordProtector>(keyFile);
}

}  // namespace durnmark
