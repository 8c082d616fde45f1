/*
 * Tests the password protector, which turns a password into a single-line stored value under a
 * per-user key file and reads it back. Each test builds protectors on key paths inside a temporary
 * home. Protect creates the key on first use with owner-only permissions. Unprotect reports Plain,
 * Unprotected or Failed and never creates a key. The cases cover round trips, a foreign key, a key
 * others can read, damaged stored values, and where the user's key file lies under
 * XDG_CONFIG_HOME.
 */
#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
using Kind = UnprotectedPassword::Kind;

class DataProtectionTest : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary home. The key path lies two missing folders below it, so the
  // first Protect has to create them.
  void SetUp() override {
    temp = std::make_unique<testing::TempFolder>("durnmark-keys");
    home = temp->Path();
    keyFile = (home / "config" / "durnmark" / "key").string();
  }
  void TearDown() override { temp.reset(); }

  // Returns only the permission bits, masked with 07777. If stat fails, the zero-initialised info
  // gives 0.
  static unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
  }

  std::unique_ptr<testing::TempFolder> temp;
  fs::path home;
  std::string keyFile;
};

TEST_F(DataProtectionTest, AProtectedPasswordComesBackOnlyWithItsKey) {
  const auto mine = CreatePasswordProtectorWithKeyFile(keyFile);
  // The password mixes a space, a non-ASCII letter, quotes and separator characters, so a stored
  // form that mishandled any of them would not round-trip.
  const std::string password = "s3cret p\u00e4ss;=\"'";
  const std::string stored = mine->Protect(password);
  // The stored value must not contain the password and must not contain a line break, so it fits
  // on one line of a settings file.
  EXPECT_EQ(stored.find(password), std::string::npos);
  EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
  const auto back = mine->Unprotect(stored);
  EXPECT_EQ(back.kind, Kind::Unprotected);
  EXPECT_EQ(back.password, password);
  // Each protection differs, so equal passwords cannot be spotted in files.
  EXPECT_NE(mine->Protect(password), stored);

  // This is a second protector with its own key file. Protect is called only so that this key
  // exists before the foreign value is read.
  const auto otherUser = CreatePasswordProtectorWithKeyFile((home / "other" / "key").string());
  otherUser->Protect("makes the other key");
  const auto foreign = otherUser->Unprotect(stored);
  EXPECT_EQ(foreign.kind, Kind::Failed);
  EXPECT_EQ(foreign.password, "");
  EXPECT_NE(foreign.reason, "");
  // The failure reason must not echo the stored value.
  EXPECT_EQ(foreign.reason.find(stored), std::string::npos);
}

TEST_F(DataProtectionTest, TheKeyIsMadeForItsOwnerOnly) {
  CreatePasswordProtectorWithKeyFile(keyFile)->Protect("x");
  EXPECT_EQ(ModeOf(keyFile), 0600u);
  EXPECT_EQ(ModeOf(fs::path(keyFile).parent_path()), 0700u);
  // 32 bytes is the size of a 256-bit key.
  EXPECT_EQ(fs::file_size(keyFile), 32u);
}

// Once the key is opened to group and others with 0644, Unprotect fails with a reason that names
// chmod 600. Protect throws an error that names the key file but never the password.
TEST_F(DataProtectionTest, AKeyOthersCanReadIsRefused) {
  const auto protector = CreatePasswordProtectorWithKeyFile(keyFile);
  const std::string stored = protector->Protect("pw");
  ASSERT_EQ(chmod(keyFile.c_str(), 0644), 0);
  const auto result = protector->Unprotect(stored);
  EXPECT_EQ(result.kind, Kind::Failed);
  EXPECT_NE(result.reason.find("chmod 600"), std::string::npos) << result.reason;
  try {
    protector->Protect("pw");
    FAIL() << "a readable key was used";
  } catch (const EPasswordProtectionError& error) {
    EXPECT_NE(std::string(error.what()).find(keyFile), std::string::npos);
    EXPECT_EQ(std::string(error.what()).find("pw"), std::string::npos);
  }
}

TEST_F(DataProtectionTest, PlainAndDamagedValues) {
  const auto protector = CreatePasswordProtectorWithKeyFile(keyFile);
  const std::string stored = protector->Protect("pw");
  struct Case {
    std::string value;
    Kind kind;
    std::string password;
  };
  std::string flipped = stored;
  // Changes one character six from the end, A to B and anything else to A, so the value is still
  // text but no longer what Protect produced.
  flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A';
  // Values without the prefix pass as Plain, the empty one included. The bare prefix, non-base64
  // text after it, a value cut by four characters and the flipped value all fail with an empty
  // password.
  for (const Case& c : {Case{"plain password", Kind::Plain, "plain password"},
                        Case{"", Kind::Plain, ""}, Case{"{durnmark:aes-256-gcm}", Kind::Failed, ""},
                        Case{"{durnmark:aes-256-gcm}not base64!", Kind::Failed, ""},
                        Case{stored.substr(0, stored.size() - 4), Kind::Failed, ""},
                        Case{flipped, Kind::Failed, ""}}) {
    const auto result = protector->Unprotect(c.value);
    EXPECT_EQ(result.kind, c.kind) << c.value;
    EXPECT_EQ(result.password, c.password) << c.value;
  }
}

// With the key deleted after protecting, a fresh protector cannot read the value, and the failed
// read leaves no new key behind.
TEST_F(DataProtectionTest, WithoutAKeyNothingCanBeUnprotected) {
  const std::string stored = CreatePasswordProtectorWithKeyFile(keyFile)->Protect("pw");
  fs::remove(keyFile);
  const auto result = CreatePasswordProtectorWithKeyFile(keyFile)->Unprotect(stored);
  EXPECT_EQ(result.kind, Kind::Failed);
  EXPECT_FALSE(fs::exists(keyFile)) << "reading must not make a key";
}

// Saves XDG_CONFIG_HOME and then restores or unsets it before the last check. EXPECT does not
// abort the test, so the changed environment never leaks into later tests.
TEST_F(DataProtectionTest, TheUsersKeyLiesInTheConfigurationFolder) {
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldConfig ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
  EXPECT_EQ(UserKeyFilePath(), (home / "cfg" / "durnmark" / "key").string());
  // A relative value is ignored, and the path falls back to one ending in /.config/durnmark/key.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  const std::string fallback = UserKeyFilePath();
  if (oldConfig) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_TRUE(fallback.ends_with("/.config/durnmark/key")) << fallback;
}

}  // namespace
}  // namespace durnmark
