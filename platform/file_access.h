#pragma once

#include <string>

#include "core/file_access.h"

namespace durnmark {

// The system's files, with advisory locks between processes.
FileAccess& SystemFileAccess();

// The system's text for an error number ("No such file or directory").
std::string SystemErrorText(int errorNumber);

}  // namespace durnmark
