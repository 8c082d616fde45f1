#pragma once

#include <memory>
#include <string>

#include "core/password_protection.h"

namespace durnmark {

// Protection with the current user's own key (AES-256-GCM). The key is made
// on first use in the user's configuration folder.
std::unique_ptr<PasswordProtector> CreateUserPasswordProtector();

// The same with a given key file, e.g. of another configuration folder.
std::unique_ptr<PasswordProtector> CreatePasswordProtectorWithKeyFile(const std::string& keyFile);

// Where the current user's key file lies: $XDG_CONFIG_HOME/durnmark/key, or
// ~/.config/durnmark/key.
std::string UserKeyFilePath();

}  // namespace durnmark
