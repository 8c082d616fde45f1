/*
 * Builds a complete plain-text message for sending. ComposeMailMessage writes the headers in a
 * fixed order. ToHeader folds the recipient list. EncodeHeaderText and DisplayName turn text that
 * is not plain ASCII into RFC 2047 base64 words, with ChunkLength keeping each word on whole UTF-8
 * characters. The body is split into lines and each line is quoted-printable encoded on its own,
 * so that every break in the body comes out as CR LF.
 */
#include "core/mail_message.h"

#include <cstdio>

#include "core/base64.h"
#include "core/mail_address.h"

namespace durnmark {

namespace {

// RFC 2047: a line holding encoded words is at most 76 characters, and each
// word carries 12 characters of frame round its base64 text.
constexpr std::size_t kEncodedLineLimit = 76;
// "=?UTF-8?B?" takes 10 characters and "?=" takes 2.
constexpr std::size_t kWordFrame = 12;
// RFC 5322's recommended line length for headers left as they are.
constexpr std::size_t kHeaderLineLimit = 78;
// Quoted-printable lines stay within 76 characters, the soft break included.
constexpr std::size_t kQpLineLimit = 76;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Any control character or byte above 126 forces encoding.
bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

std::string LineBreaksToBlanks(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR LF gives one blank and each lone CR or LF one blank, so "a\r\nb\nc" becomes "a b c".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return result;
}

// The longest start of the text, at most `limit` bytes, that does not end
// inside a UTF-8 character.
std::size_t ChunkLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Steps back from text[limit], the first byte past the chunk, while it is a continuation byte:
  // for 'a','b',C3,A9 and limit 3, text[3] is A9, so the length becomes 2 and the two-byte
  // character moves to the next chunk.
  std::size_t length = limit;
  while (length > 0 && IsContinuationByte(text[length])) --length;
  // When no lead byte is found, the cut falls at the limit anyway so the loop always advances.
  return length == 0 ? limit : length;
}

std::string EncodedWord(std::string_view bytes) {
  return "=?UTF-8?B?" + EncodeBase64(bytes) + "?=";
}

// Bytes that fit into an encoded word on a line with `width` characters left.
std::size_t WordCapacity(std::size_t width) { return (width - kWordFrame) / 4 * 3; }

// Base64 needs 4 characters per 3 bytes: a full line gives (76 - 12) / 4 * 3 = 48 bytes, and after
// "Subject: " (used 9) it gives 55 / 4 * 3 = 39.
std::string EncodeWords(std::string_view text, std::size_t used) {
  std::string result;
  std::size_t width = kEncodedLineLimit - used;
  while (!text.empty()) {
    const std::size_t length = ChunkLength(text, WordCapacity(width));
    // Words after the first go on continuation lines starting with a blank, so their width is 75;
    // RFC 2047 readers drop the whitespace between adjacent encoded words.
    if (!result.empty()) result += "\r\n ";
    result += EncodedWord(text.substr(0, length));
    text.remove_prefix(length);
    width = kEncodedLineLimit - 1;
  }
  return result;
}

bool IsAtextOrBlank(char c) {
  // RFC 5322 atext plus the blank; a name made only of these goes out unquoted.
  static constexpr std::string_view kAtextSymbols = "!#$%&'*+-/=?^_`{|}~ ";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kAtextSymbols.find(c) != std::string_view::npos;
}

std::string Quoted(const std::string& name) {
  std::string result = "\"";
  for (const char c : name) {
    if (c == '"' || c == '\\') result += '\\';
    result += c;
  }
  return result + "\"";
}

std::string DisplayName(const std::string& name) {
  // A literal "=?" is encoded too, since a reader would take it for the start of an encoded word.
  // The words are joined by blanks on one line, each holding at most 48 bytes.
  if (!IsPlainAscii(name) || name.find("=?") != std::string::npos) {
    std::string words;
    for (std::string_view rest = name; !rest.empty();) {
      const std::size_t length = ChunkLength(rest, WordCapacity(kEncodedLineLimit));
      words += (words.empty() ? "" : " ") + EncodedWord(rest.substr(0, length));
      rest.remove_prefix(length);
    }
    return words;
  }
  for (const char c : name) {
    // Any other character, such as '.', ',' or '"', makes the whole name a quoted string.
    if (!IsAtextOrBlank(c)) return Quoted(name);
  }
  return name;
}

std::string Mailbox(const MailRecipient& recipient) {
  // Without a name the bare address is written, without angle brackets.
  if (recipient.displayName.empty()) return recipient.address;
  return DisplayName(recipient.displayName) + " <" + recipient.address + ">";
}

// "To: a, b, ..." folded after a comma where a line would grow too long.
std::string ToHeader(const std::vector<MailRecipient>& recipients) {
  std::string header = "To: ";
  std::size_t column = header.size();
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    const std::string mailbox = Mailbox(recipients[i]);
    if (i > 0) {
      // For example, at column 70 a 10-character mailbox gives 70 + 2 + 10 = 82 > 78, so the list
      // folds and the column restarts at 1 for the leading blank. A single mailbox longer than the
      // limit still stays on one line.
      const bool fold = column + 2 + mailbox.size() > kHeaderLineLimit;
      header += fold ? ",\r\n " : ", ";
      column = fold ? 1 : column + 2;
    }
    header += mailbox;
    column += mailbox.size();
  }
  return header + "\r\n";
}

std::string MessageIdDomain(const std::string& from) {
  const std::size_t at = from.rfind('@');
  // Takes the domain after the last '@' of the sender; with no sender, or an '@' at its end,
  // "localhost" is used.
  return at == std::string::npos || at + 1 == from.size() ? "localhost" : from.substr(at + 1);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A text ending in a break gives an empty last line, so "a\n" yields {"a", ""}, which joins back
  // to "a\r\n"; an empty text gives one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

std::string HexByte(unsigned char byte) {
  // Room for "=XX" and the terminating null.
  char hex[4];
  std::snprintf(hex, sizeof hex, "=%02X", byte);
  return hex;
}

// One line of text as one or more quoted-printable lines joined by soft breaks.
std::string EncodeQpLine(std::string_view line) {
  std::string result;
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool blank = byte == ' ' || byte == '\t';
    // A blank stays literal only when it is not the last byte of the line, since a trailing blank
    // may be stripped in transit; a final blank becomes =20 or =09.
    const bool literal =
        (byte >= 33 && byte <= 126 && byte != '=') || (blank && i + 1 < line.size());
    std::string token = literal ? std::string(1, line[i]) : HexByte(byte);
    // Keeps each line within 75 characters so that the "=" of a soft break ends it at 76; an "=XX"
    // token is never split across lines.
    if (column + token.size() > kQpLineLimit - 1) {
      result += "=\r\n";
      column = 0;
    }
    // A lone dot would end the message at a server that misses dot-stuffing.
    if (column == 0 && byte == '.') token = HexByte(byte);
    // This runs after the soft-break check, so a dot that lands at the start of a continuation
    // line is encoded too.
    result += token;
    column += token.size();
  }
  return result;
}

}  // namespace

std::string EncodeHeaderText(const std::string& text, std::size_t used) {
  const std::string value = LineBreaksToBlanks(text);
  // For example, a 70-character ASCII subject gives 9 + 70 = 79 > 78 and is encoded even though it
  // is plain.
  const bool plain = IsPlainAscii(value) && value.find("=?") == std::string::npos &&
                     used + value.size() <= kHeaderLineLimit;
  return plain ? value : EncodeWords(value, used);
}

std::string EncodeQuotedPrintable(const std::string& text) {
  std::string result;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are joined by CR LF, with no break added after the last one.
    if (i > 0) result += "\r\n";
    result += EncodeQpLine(lines[i]);
  }
  return result;
}

std::string FormatMailDate(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // floor moves times before the epoch back to the earlier midnight, so time - day is never
  // negative and the clock stays in 0-23 h.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d +0000",
                kDays[weekday{day}.c_encoding()], static_cast<unsigned>(date.day()),
                kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string ComposeMailMessage(const MailMessageFields& fields) {
  std::string message = "Date: " + FormatMailDate(fields.date) + "\r\n";
  if (!fields.from.empty()) message += "From: " + fields.from + "\r\n";
  message += ToHeader(fields.to);
  // 9 is the length of "Subject: ".
  message += "Subject: " + EncodeHeaderText(fields.subject, 9) + "\r\n";
  message += "Message-ID: <" + fields.messageId + "@" + MessageIdDomain(fields.from) + ">\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=utf-8\r\n";
  // The empty line ends the headers.
  message += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
  message += EncodeQuotedPrintable(fields.body);
  // A body "hi" gives "hi" and gets a CR LF here; "hi\n" already ends with CR LF; an empty body
  // leaves the message ending with the headers' empty line.
  if (message.size() < 2 || message.compare(message.size() - 2, 2, "\r\n") != 0) message += "\r\n";
  return message;
}

}  // namespace durnmark
