#pragma once

#include <optional>
#include <string>
#include <vector>

namespace durnmark {

// The full paths of the modules loaded in this process, in the system's
// order: the program file first, then its shared libraries. Paths are whole,
// however long. An empty name stands for a module whose path could not be
// read; nullopt means the list could not be made. On POSIX the kernel's
// virtual library (linux-vdso.so.1) is left out: it is no file on disk.
std::optional<std::vector<std::string>> ListLoadedModules();

}  // namespace durnmark
