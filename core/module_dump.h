#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/log_file.h"

namespace durnmark {

// The full paths of the modules loaded in the process, in the system's order;
// an empty name stands for a module whose path could not be read, nullopt for
// a list that could not be made at all.
using ModuleLister = std::function<std::optional<std::vector<std::string>>()>;

// No more than this many of the system's modules go into the log.
inline constexpr std::size_t kMaxDumpedModules = 1024;

// Writes one log line per loaded module, the path exactly as the system gives
// it. Only the first kMaxDumpedModules modules count; an empty name gives no
// line. A list that cannot be made writes nothing and is not an error. All
// lines go to the log in one append, so a log failure (EFOpenError,
// EFCreateError, EEncodingError) leaves none of them and reaches the caller.
void P_DumpLoadedModules(const LogContext& log, const std::string& logFileName,
                         const ModuleLister& listModules);

}  // namespace durnmark
