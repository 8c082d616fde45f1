/*
 * Measures the first UTF-8 character in UTF-16 units, so that path rules can find a drive colon
 * after a one-unit letter.
 */
#include "utf8.h"

namespace durnmark {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool ContinuationsFollow(std::string_view text, std::size_t count) {
  // The lead byte plus count continuations need more than count bytes; a cut-off sequence falls
  // back to one byte.
  if (text.size() <= count) return false;
  for (std::size_t i = 1; i <= count; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::size_t FirstSingleUnitCharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead >= 0xC2 && lead <= 0xDF && ContinuationsFollow(text, 1)) return 2;
  if (lead >= 0xE0 && lead <= 0xEF && ContinuationsFollow(text, 2)) return 3;
  if (lead >= 0xF0 && lead <= 0xF4 && ContinuationsFollow(text, 3)) return 0;
  return 1;
}

bool HasColonAsSecondChar(std::string_view text) {
  const std::size_t first = FirstSingleUnitCharLength(text);
  // "é:" is C3 A9 3A: the first character takes 2 bytes and byte 2 is the colon.
  return first > 0 && text.size() > first && text[first] == ':';
}

}  // namespace durnmark
