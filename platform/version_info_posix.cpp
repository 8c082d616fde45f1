#include <fstream>
#include <sstream>

#include "core/elf_section.h"
#include "platform/version_info.h"

namespace durnmark {

namespace {
// The section that the build writes the version block into.
constexpr char kVersionSection[] = ".durnmark_version";
}  // namespace

std::string GetVersionInfoString(const std::string& fileName, const std::string& key) {
  try {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return "";
    std::stringstream content;
    content << file.rdbuf();
    const std::string bytes = content.str();
    const auto block = FindElfSection(bytes, kVersionSection);
    if (!block) return "";
    const auto values = ParseKeyValueBlock(*block);
    const auto value = values.find(key);
    return value == values.end() ? "" : value->second;
  } catch (...) {
    return "";  // a file too large for memory is as unreadable as a missing one
  }
}

}  // namespace durnmark
