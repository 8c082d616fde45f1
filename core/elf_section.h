#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace durnmark {

// The bytes of a named section of an ELF file (32 or 64 bit, little endian),
// or nullopt when the bytes are no such file or have no such section. Any
// bytes are safe to pass.
std::optional<std::string_view> FindElfSection(std::string_view file, std::string_view name);

// "key=value" texts, each ended by a NUL, as the version block holds them.
std::map<std::string, std::string> ParseKeyValueBlock(std::string_view block);

}  // namespace durnmark
