#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durnmark {

// The text of a settings file as the profile rules see it. A UTF-16 LE file
// with byte-order mark is held as UTF-8 while it is worked on and stays UTF-16
// when written; any other file is worked on byte for byte.
enum class IniEncoding { Bytes, Utf8Bom, Utf16LE };

struct IniText {
  IniEncoding encoding = IniEncoding::Bytes;
  std::string text;          // UTF-8 for Utf16LE (unpaired surrogates kept as such)
  std::string trailingByte;  // the odd last byte of a UTF-16 file, kept as it was
};

IniText DecodeIniBytes(std::string_view bytes);
std::string EncodeIniText(const IniText& text);

// The longest value the profile rules read, in UTF-16 characters.
constexpr std::size_t kMaxIniValueLength = 2047;

// The value of a key: section and key names match regardless of ASCII letter
// case; the value comes without the blanks around it, without one pair of
// enclosing single or double quotes, and cut to kMaxIniValueLength characters.
// nullopt when the key is missing.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The text with one key set: its value is replaced where it stands (the key
// keeps its spelling), or the key is added after the last line of its
// section, or the section is added at the end. Every other line stays as it
// is; new lines take the line end the text already uses (CR LF in a new text).
std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

}  // namespace durnmark
