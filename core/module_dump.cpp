#include "core/module_dump.h"

#include <algorithm>
#include <iterator>

namespace durnmark {

namespace {

// The limit counts the system's modules, not the lines: a module without a
// name still uses up its place, as the system listed it.
std::vector<std::string> DumpLines(const std::vector<std::string>& modules) {
  const auto end =
      modules.begin() + static_cast<std::ptrdiff_t>(std::min(modules.size(), kMaxDumpedModules));
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(end - modules.begin()));
  std::copy_if(modules.begin(), end, std::back_inserter(lines),
               [](const std::string& name) { return !name.empty(); });
  return lines;
}

}  // namespace

void P_DumpLoadedModules(const LogContext& log, const std::string& logFileName,
                         const ModuleLister& listModules) {
  const auto modules = listModules();
  if (!modules) return;  // the dump is a diagnostic; without a list there is nothing to say
  const auto lines = DumpLines(*modules);
  // Nothing to say must not even create the log or its folder.
  if (lines.empty()) return;
  P_AppendLogLines(log, logFileName, lines);
}

}  // namespace durnmark
