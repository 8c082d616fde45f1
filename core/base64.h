#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durnmark {

// Standard base64 with padding (RFC 4648), no line breaks.
std::string EncodeBase64(std::string_view bytes);

// nullopt for anything that is not canonical padded base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace durnmark
