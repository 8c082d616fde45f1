#include "core/log_text.h"

#include <bit>
#include <cstring>

namespace durnmark {

namespace {

// What may follow a lead byte (Unicode table 3-7): the count of continuation
// bytes and the range of the first one, which rules out overlong forms,
// surrogates and code points above U+10FFFF.
struct LeadRule {
  int continuations = 0;  // 0: not a lead byte
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

LeadRule RuleFor(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {};
}

constexpr std::size_t kBlock = 512;

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// High bit set in (at least) the lowest byte of the word that is zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// High bits marking the bytes that need a closer look: non-ASCII, CR, LF.
// Exact for the lowest marked byte, which is all the caller uses.
std::uint64_t SpecialBytes(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return (word & kHighBits) | ZeroBytes(word ^ (kOnes * '\r')) | ZeroBytes(word ^ (kOnes * '\n'));
}

// Plain ASCII in which every CR is followed by LF and every LF follows a CR
// (the one before the block included): the whole of a canonical log, nearly.
// Written without branches in the loop, so that the compiler can check many
// bytes per instruction.
bool IsPlainCrLfBlock(const unsigned char* block, bool afterCr) {
  unsigned char high = block[kBlock - 1];
  unsigned char bad = afterCr != (block[0] == '\n');
  for (std::size_t i = 0; i + 1 < kBlock; ++i) {
    high |= block[i];
    bad |= (block[i] == '\r') != (block[i + 1] == '\n');
  }
  return (high & 0x80) == 0 && bad == 0;
}

}  // namespace

bool LogTextReader::Feed(std::string_view bytes) {
  if (!valid_) return false;
  if (!headDone_) {
    const std::size_t take = std::min(kUtf8Bom.size() - head_.size(), bytes.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (head_.size() < kUtf8Bom.size()) return true;
    headDone_ = true;
    if (head_ == kUtf8Bom) {
      hasBom_ = true;
    } else {
      FeedContent(head_);
    }
  }
  if (valid_ && !bytes.empty()) FeedContent(bytes);
  return valid_;
}

void LogTextReader::FeedContent(std::string_view bytes) {
  runStart_ = 0;
  std::size_t at = 0;
  std::size_t noBlockBefore = 0;  // a block that failed is read byte by byte
  while (at < bytes.size()) {
    if (continuations_ > 0) {
      at = ContinueCharacter(bytes, at);
      if (!valid_) return;
      continue;
    }
    if (at >= noBlockBefore && bytes.size() - at >= kBlock) {
      const auto* block = reinterpret_cast<const unsigned char*>(bytes.data() + at);
      if (IsPlainCrLfBlock(block, afterCr_)) {
        afterCr_ = block[kBlock - 1] == '\r';
        at += kBlock;
        continue;
      }
      noBlockBefore = at + kBlock;
    }
    if (!afterCr_) at = SkipPlainAscii(bytes, at);
    if (at == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (afterCr_ && byte != '\n') BreakBefore(bytes, at, "\n");   // lone CR
    if (byte == '\n' && !afterCr_) BreakBefore(bytes, at, "\r");  // lone LF
    afterCr_ = byte == '\r';
    ++at;
    if (byte >= 0x80 && !StartCharacter(byte)) {
      valid_ = false;
      return;
    }
  }
  hasContent_ = true;
  endsWithBreak_ = bytes.back() == '\r' || bytes.back() == '\n';
  Flush(bytes);
}

std::size_t LogTextReader::ContinueCharacter(std::string_view bytes, std::size_t at) {
  while (continuations_ > 0 && at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < low_ || byte > high_) {
      valid_ = false;
      return at;
    }
    low_ = 0x80;
    high_ = 0xBF;
    --continuations_;
    ++at;
  }
  return at;
}

// Steps over plain ASCII eight bytes at a time, up to the first byte that is
// non-ASCII, CR or LF, or up to the last few bytes.
std::size_t LogTextReader::SkipPlainAscii(std::string_view bytes, std::size_t at) const {
  if constexpr (std::endian::native != std::endian::little) return at;
  while (at + 8 <= bytes.size()) {
    const std::uint64_t special = SpecialBytes(bytes.data() + at);
    if (special != 0) return at + static_cast<std::size_t>(std::countr_zero(special) / 8);
    at += 8;
  }
  return at;
}

bool LogTextReader::StartCharacter(unsigned char lead) {
  const LeadRule rule = RuleFor(lead);
  continuations_ = rule.continuations;
  low_ = rule.low;
  high_ = rule.high;
  return rule.continuations > 0;
}

void LogTextReader::BreakBefore(std::string_view bytes, std::size_t at, std::string_view insert) {
  onlyCrLf_ = false;
  if (!output_) return;
  pending_.append(bytes.substr(runStart_, at - runStart_));
  pending_.append(insert);
  runStart_ = at;
}

// Hands the rest of the piece, with what was pending, to the output.
void LogTextReader::Flush(std::string_view bytes) {
  if (!output_) return;
  pending_.append(bytes.substr(runStart_));
  runStart_ = 0;
  if (pending_.empty()) return;
  output_(pending_);
  pending_.clear();
}

bool LogTextReader::Finish() {
  if (!headDone_) {
    headDone_ = true;
    if (!head_.empty()) FeedContent(head_);  // too short to be a BOM
  }
  if (continuations_ > 0) valid_ = false;  // stops inside a character
  if (!valid_) return false;
  if (afterCr_) {
    pending_.append("\n");
  } else if (hasContent_ && !endsWithBreak_) {
    pending_.append("\r\n");
  }
  Flush({});
  return true;
}

bool LogTextReader::IsCanonical() const {
  return valid_ && hasBom_ && onlyCrLf_ && !afterCr_ && (!hasContent_ || endsWithBreak_);
}

std::optional<std::string> CanonicalLogContent(std::string_view bytes) {
  std::string canonical;
  canonical.reserve(bytes.size() + kUtf8Bom.size() + 2);
  LogTextReader reader([&](std::string_view piece) { canonical.append(piece); });
  if (!reader.Feed(bytes) || !reader.Finish()) return std::nullopt;
  return canonical;
}

bool IsCanonicalLogContent(std::string_view bytes) {
  LogTextReader reader;
  return reader.Feed(bytes) && reader.Finish() && reader.IsCanonical();
}

std::string ToValidUtf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const LeadRule rule = RuleFor(lead);
    std::size_t length = 1;
    bool complete = lead < 0x80;
    for (int k = 1; !complete && rule.continuations > 0 && at + length < text.size(); ++k) {
      const auto byte = static_cast<unsigned char>(text[at + length]);
      if (byte < (k == 1 ? rule.low : 0x80) || byte > (k == 1 ? rule.high : 0xBF)) break;
      ++length;
      complete = k == rule.continuations;
    }
    result.append(complete ? text.substr(at, length) : kReplacement);
    at += length;
  }
  return result;
}

}  // namespace durnmark
