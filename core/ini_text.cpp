/*
 * Turns settings-file bytes into text and back, and finds or sets one key in that text while every
 * other line keeps its bytes. A UTF-16 LE file is turned into UTF-8 on reading and back on
 * writing, with unpaired surrogates and an odd last byte kept so that it round-trips. Lookup and
 * update both split the text into lines with their own ends, classify each line, and use Locate to
 * find the key in a section of that name, or else the end of the first such section.
 */
#include "core/ini_text.h"

#include <algorithm>
#include <vector>

namespace durnmark {

namespace {

// ---- encoding ----------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogate values below 0x10000 take the three-byte form here like any other character, which
  // is how an unpaired surrogate survives as text.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::string& out, char32_t unit) {
  // Low byte first, as UTF-16 LE requires.
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto unitAt = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  };
  // The loop stops before an odd last byte; DecodeIniBytes keeps that byte apart.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, unit);  // an unpaired surrogate is kept, to be written back as it was
  }
  return out;
}

// Reads one (generalised) UTF-8 sequence; an invalid byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  // The high bits of the lead give the length: 110xxxxx two, 1110xxxx three, 11110xxx four; a
  // continuation byte or anything else as lead is invalid.
  const int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead: for length 3, 0xFF >> 4 = 0x0F.
  char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead is consumed, so the next call starts again at the byte that broke the
      // sequence.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  i += length;
  // Overlong forms and surrogates pass, so the three-byte surrogates written by AppendUtf8 come
  // back as the same UTF-16 units.
  return c > 0x10FFFF ? 0xFFFD : c;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    // The reverse of the pairing in Utf16LeToUtf8: 0x1F600 gives D83D then DE00.
    if (c >= 0x10000) {
      AppendUtf16(out, 0xD800 + ((c - 0x10000) >> 10));
      AppendUtf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      AppendUtf16(out, c);
    }
  }
  return out;
}

// ---- lines -------------------------------------------------------------------

struct Line {
  std::string_view content;  // without its line end
  std::string_view end;      // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  // An empty text gives no lines, and a text ending in a break gives no empty last line.
  while (start < text.size()) {
    const size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    // CR LF is one line end; a lone CR or a lone LF is an end of its own.
    const size_t endLength =
        (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1;
    lines.push_back({text.substr(start, stop - start), text.substr(stop, endLength)});
    start = stop + endLength;
  }
  return lines;
}

std::string_view LineEndOf(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    if (!line.end.empty()) return line.end;
  }
  // The first line end found serves every added line; a text without any gets CR LF.
  return "\r\n";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  // Only ASCII letters fold, so names that differ only in the case of other letters do not match.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// What one line of a settings file is.
struct Entry {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

Entry Classify(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.starts_with('[')) {
    const size_t close = trimmed.find(']');
    // Without ']' the rest of the line is the name; with it, anything after ']' is ignored.
    const std::string_view name =
        trimmed.substr(1, close == std::string_view::npos ? close : close - 1);
    return {Entry::Section, TrimBlanks(name), {}};
  }
  // Comment lines and lines without '=' are Other and never end a section's search.
  if (trimmed.starts_with(';')) return {};
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return {};
  return {Entry::Key, TrimBlanks(trimmed.substr(0, equals)),
          TrimBlanks(trimmed.substr(equals + 1))};
}

// Where a key stands, or where its section ends.
struct Location {
  std::optional<size_t> keyLine;
  std::optional<size_t> lastLineOfSection;  // last non-blank line of the first such section
};

Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location where;
  bool inSection = false;
  bool inFirstSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Entry entry = Classify(lines[i].content);
    if (entry.kind == Entry::Section) {
      inSection = SameName(entry.name, section);
      // Only the first section of the name records where it ends, yet a key is looked for in every
      // section of the name, so a later duplicate section can still supply it.
      inFirstSection = inSection && !where.lastLineOfSection;
      // The header counts as the section's last line until a non-blank line follows, so a key
      // added to an empty section goes right after the header.
      if (inFirstSection) where.lastLineOfSection = i;
      continue;
    }
    if (!inSection) continue;
    if (entry.kind == Entry::Key && SameName(entry.name, key)) {
      where.keyLine = i;
      return where;
    }
    // Blank lines at the section's end do not move this mark, so an added key goes before them.
    if (inFirstSection && !TrimBlanks(lines[i].content).empty()) where.lastLineOfSection = i;
  }
  return where;
}

std::string Unquoted(std::string_view value) {
  // One pair of matching quotes is removed; a value opening with a double quote and closing with a
  // single one keeps both.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Cuts a UTF-8 text to at most `limit` UTF-16 characters, at a character boundary.
std::string CutToUtf16Length(std::string text, size_t limit) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = NextCodePoint(text, i);
    units += c >= 0x10000 ? 2 : 1;
    // A character above U+FFFF counts as two units and is dropped whole rather than split: with a
    // limit of 2047, one starting at unit 2047 is cut off.
    if (units > limit) {
      text.resize(start);
      break;
    }
  }
  return text;
}

void AppendLine(std::string& out, std::string_view content, std::string_view end) {
  out.append(content).append(end);
}

}  // namespace

IniText DecodeIniBytes(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    const std::string_view body = bytes.substr(2);
    IniText result{IniEncoding::Utf16LE, Utf16LeToUtf8(body), {}};
    // An odd byte count leaves one byte that Utf16LeToUtf8 skipped; it is stored so that encoding
    // appends it unchanged.
    if (body.size() % 2 != 0) result.trailingByte = std::string(body.substr(body.size() - 1));
    return result;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return {IniEncoding::Utf8Bom, std::string(bytes.substr(3)), {}};
  }
  // Without a byte-order mark the bytes are worked on as they are, whatever their encoding.
  return {IniEncoding::Bytes, std::string(bytes), {}};
}

std::string EncodeIniText(const IniText& text) {
  switch (text.encoding) {
    case IniEncoding::Utf16LE:
      return "\xFF\xFE" + Utf8ToUtf16Le(text.text) + text.trailingByte;
    case IniEncoding::Utf8Bom:
      return "\xEF\xBB\xBF" + text.text;
    case IniEncoding::Bytes:
      break;
  }
  return text.text;
}

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const auto lines = SplitLines(text);
  const Location where = Locate(lines, section, key);
  if (!where.keyLine) return std::nullopt;
  const Entry entry = Classify(lines[*where.keyLine].content);
  return CutToUtf16Length(Unquoted(entry.value), kMaxIniValueLength);
}

std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
  const auto lines = SplitLines(text);
  const std::string_view lineEnd = LineEndOf(lines);
  const Location where = Locate(lines, section, key);
  std::string out;
  out.reserve(text.size() + key.size() + value.size() + section.size() + 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // The key line keeps its indent, the spelling of its name and its own line end, but loses the
    // blanks around '=' and the old value.
    if (where.keyLine == i) {
      const std::string_view content = line.content;
      const size_t indent = content.find_first_not_of(" \t");
      const Entry entry = Classify(content);
      out.append(content.substr(0, indent)).append(entry.name).append("=").append(value);
      out.append(line.end.empty() ? std::string_view() : line.end);
      continue;
    }
    AppendLine(out, line.content, line.end);
    // The added key follows the section's last non-blank line; when that line ends the text
    // without a break, one line end goes before the key and none after, so the text still ends
    // without one.
    if (!where.keyLine && where.lastLineOfSection == i) {
      if (line.end.empty()) out.append(lineEnd);
      out.append(key).append("=").append(value).append(line.end.empty() ? std::string_view()
                                                                        : lineEnd);
    }
  }
  // With neither key nor section found, both are appended: "a=1" without an end becomes "a=1", CR
  // LF, "[S]", CR LF, "k=v", CR LF.
  if (!where.keyLine && !where.lastLineOfSection) {
    if (!lines.empty() && lines.back().end.empty()) out.append(lineEnd);
    out.append("[").append(section).append("]").append(lineEnd);
    out.append(key).append("=").append(value).append(lineEnd);
  }
  return out;
}

}  // namespace durnmark
