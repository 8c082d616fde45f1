#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace durnmark {

// The UTF-8 byte order mark that begins every log file.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Reads a log's bytes in pieces of any size, in one pass: checks that they are
// strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), and
// tells whether they already are in the log's canonical form: BOM, then lines
// each ending with CR LF. With an output it also writes that canonical form:
// one BOM at the start (a BOM already there is taken as it), every lone CR or
// LF made CR LF, and a last line without a break given one.
class LogTextReader {
 public:
  using Output = std::function<void(std::string_view)>;

  LogTextReader() = default;
  explicit LogTextReader(Output output) : output_(std::move(output)), pending_(kUtf8Bom) {}

  // False once anything read so far is not valid UTF-8; the rest is ignored.
  bool Feed(std::string_view bytes);
  // Ends the text: false when it is not valid UTF-8 (also when it stops
  // inside a character). Writes the last break the canonical form needs.
  bool Finish();

  // After Finish: the bytes read were exactly their canonical form.
  bool IsCanonical() const;

 private:
  void FeedContent(std::string_view bytes);
  std::size_t ContinueCharacter(std::string_view bytes, std::size_t at);
  std::size_t SkipPlainAscii(std::string_view bytes, std::size_t at) const;
  bool StartCharacter(unsigned char lead);
  void BreakBefore(std::string_view bytes, std::size_t at, std::string_view insert);
  void Flush(std::string_view bytes);

  Output output_;
  std::string pending_;  // canonical bytes not yet handed to the output
  std::string head_;     // the first bytes, until they show whether a BOM is there
  bool headDone_ = false;
  bool hasBom_ = false;
  bool valid_ = true;
  bool onlyCrLf_ = true;     // no lone CR or LF seen
  bool afterCr_ = false;     // the last byte was a CR
  bool hasContent_ = false;  // a byte after the BOM
  bool endsWithBreak_ = false;
  int continuations_ = 0;     // continuation bytes still due for the current character
  unsigned char low_ = 0x80;  // the range of the next continuation byte
  unsigned char high_ = 0xBF;
  std::size_t runStart_ = 0;  // start of the bytes of the current piece not yet copied
};

// The canonical form of a whole log's bytes, or nullopt when they are not
// valid UTF-8. The one rule for reading a log, also for the fuzzer.
std::optional<std::string> CanonicalLogContent(std::string_view bytes);

// True when the bytes are valid UTF-8 already in canonical form.
bool IsCanonicalLogContent(std::string_view bytes);

// The text as valid UTF-8: every ill-formed sequence (the longest start of
// a character that is valid so far, at least one byte) becomes U+FFFD, so that
// one bad message cannot make the whole log unreadable.
std::string ToValidUtf8(std::string_view text);

}  // namespace durnmark
