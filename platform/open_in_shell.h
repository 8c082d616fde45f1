#pragma once

#include <stdexcept>
#include <string>

namespace durnmark {

// There is no file of the name the user chose: "File not found: <name>".
class EFileNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens a file in the program the user's desktop associates with it and
// returns without waiting for that program. A link counts as the file it
// points to; a folder or a dangling link raises EFileNotFound. When the
// desktop's opener cannot be started, EOSError (core/os_error.h) carries the
// system's reason.
void P_OpenFileInShell(const std::string& fileName);

}  // namespace durnmark
