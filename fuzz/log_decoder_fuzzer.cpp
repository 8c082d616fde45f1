// Arbitrary bytes read as a log. The streaming reader, fed in pieces cut at
// places the input chooses, must agree with a slow reference that decodes
// character by character, and what it writes must be canonical itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log_text.h"

namespace {

using durnmark::CanonicalLogContent;
using durnmark::IsCanonicalLogContent;
using durnmark::kUtf8Bom;
using durnmark::LogTextReader;
using durnmark::ToValidUtf8;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// The next character of strict UTF-8 as its bytes, or nullopt: decoded to a
// code point by shifting, then judged by value (shortest form, no
// surrogate, at most U+10FFFF), unlike the reader's table of byte ranges.
std::optional<std::string_view> NextCharacter(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t code;
  if (lead < 0x80) return bytes.substr(0, 1);
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return bytes.substr(0, length);
}

// The rule as written: skip one BOM, split into lines at CR LF, CR and LF,
// a last line without break is one, then BOM and every line with CR LF.
std::optional<std::string> Reference(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  while (!bytes.empty()) {
    const auto character = NextCharacter(bytes);
    if (!character) return std::nullopt;
    bytes.remove_prefix(character->size());
    if (*character == "\r" || *character == "\n") {
      if (*character == "\r" && bytes.starts_with("\n")) bytes.remove_prefix(1);
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += *character;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  std::string result(kUtf8Bom);
  for (const auto& each : lines) result += each + "\r\n";
  return result;
}

// The reader fed in pieces of 1 to 64 bytes, the lengths taken from the input.
std::optional<std::string> InPieces(std::string_view bytes) {
  std::string out;
  LogTextReader reader([&](std::string_view piece) { out.append(piece); });
  bool valid = true;
  for (std::size_t at = 0, i = 0; at < bytes.size(); ++i) {
    const std::size_t length = 1 + static_cast<unsigned char>(bytes[i % bytes.size()]) % 64;
    valid = reader.Feed(bytes.substr(at, length)) && valid;
    at += length;
  }
  valid = reader.Finish() && valid;
  if (!valid) return std::nullopt;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> canonical = CanonicalLogContent(bytes);
  Check(canonical == Reference(bytes), "whole differs from the reference");
  Check(InPieces(bytes) == canonical, "pieces differ from the whole");
  Check(IsCanonicalLogContent(bytes) == (canonical && *canonical == bytes), "canonical check");
  if (canonical) {
    Check(IsCanonicalLogContent(*canonical), "output not canonical");
    Check(ToValidUtf8(bytes) == bytes, "valid text repaired");
  }
  Check(CanonicalLogContent(ToValidUtf8(bytes)).has_value(), "repaired text invalid");
  return 0;
}
