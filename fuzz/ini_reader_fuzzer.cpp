// Any bytes as a settings file: reading never fails, an unchanged file is
// written back byte for byte, and setting one key changes that key only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ini_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  durnmark::IniText text = durnmark::DecodeIniBytes(bytes);
  Require(durnmark::EncodeIniText(text) == bytes);

  const auto userBefore = durnmark::FindIniValue(text.text, "Mail", "User");
  const auto dimensionBefore = durnmark::FindIniValue(text.text, "General", "Dimension");
  text.text = durnmark::WithIniValue(text.text, "Mail", "Port", "587");
  Require(durnmark::FindIniValue(text.text, "mail", "PORT") == "587");
  Require(durnmark::FindIniValue(text.text, "Mail", "User") == userBefore);
  Require(durnmark::FindIniValue(text.text, "General", "Dimension") == dimensionBefore);

  const std::string written = durnmark::EncodeIniText(text);
  Require(durnmark::FindIniValue(durnmark::DecodeIniBytes(written).text, "Mail", "Port") == "587");
  return 0;
}
