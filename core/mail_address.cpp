/*
 * Parses a typed recipient list into display-name and address pairs and checks the sender name,
 * refusing anything that could not stand unchanged in an SMTP command. ParseRecipientList first
 * rejects control characters anywhere in the text. SplitEntries then cuts the text at separators
 * outside quotes and brackets, and each trimmed, non-empty entry goes to ParseEntry.
 * IsValidAddress is the one address rule for both recipients and the sender. Every failure raises
 * EArgumentException.
 */
#include "core/mail_address.h"

#include "core/smtp_error.h"

namespace durnmark {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only space and tab count as blanks here; other control characters are refused before any entry
// is trimmed.
std::string Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// Characters that would end the address inside "<...>" or add ESMTP
// parameters after it; none belongs in an address as typed into the program.
bool IsValidAddress(std::string_view address) {
  if (address.empty()) return false;
  for (const char c : address) {
    if (IsBlank(c) || c == '<' || c == '>' || c == ',' || c == ';' || c == '(' || c == ')') {
      return false;
    }
  }
  return !HasControlCharacter(address);
}

// Splits at separators outside quoted names and angle brackets, so that
// "\"Doe, John\" <jd@example.com>" stays one entry.
std::vector<std::string> SplitEntries(const std::string& text) {
  // Starts with one empty entry so the first characters have a place to go; a trailing separator
  // leaves an empty last entry, which the caller drops after trimming.
  std::vector<std::string> entries(1);
  bool quoted = false, angled = false, escaped = false;
  for (const char c : text) {
    if (escaped) {
      escaped = false;
    } else if (quoted && c == '\\') {
      escaped = true;
    } else if (c == '"' && !angled) {
      quoted = !quoted;
    } else if (!quoted && (c == '<' || c == '>')) {
      // A '<' opens the brackets and any '>' closes them, with no nesting count; the brackets
      // themselves stay in the entry for ParseEntry.
      angled = c == '<';
    } else if (!quoted && !angled && (c == ',' || c == ';')) {
      entries.emplace_back();
      continue;
    }
    entries.back() += c;
  }
  return entries;
}

std::string Unquote(const std::string& name) {
  if (name.size() < 2 || name.front() != '"' || name.back() != '"') return name;
  std::string result;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    // Drops a backslash and keeps the character after it, so "\"A \\\"B\\\"\"" gives A "B"; a
    // backslash just before the closing quote is kept as it is.
    if (name[i] == '\\' && i + 2 < name.size()) ++i;
    result += name[i];
  }
  return result;
}

[[noreturn]] void InvalidRecipient(const std::string& entry) {
  throw EArgumentException("Invalid recipient address \"" + entry + "\".");
}

MailRecipient ParseEntry(const std::string& entry) {
  // The last '<' is taken, so a '<' inside a quoted name before it does not split the entry.
  const std::size_t open = entry.rfind('<');
  if (open == std::string::npos) {
    if (!IsValidAddress(entry)) InvalidRecipient(entry);
    return {"", entry};
  }
  const std::size_t close = entry.find('>', open);
  // The '>' must be the entry's last character, so text after the address, as in "Name <a@b> x",
  // is refused.
  if (close == std::string::npos || close + 1 != entry.size()) InvalidRecipient(entry);
  // An entry such as "<a@b>" gives an empty name after trimming.
  MailRecipient recipient{Unquote(Trim(entry.substr(0, open))),
                          entry.substr(open + 1, close - open - 1)};
  if (!IsValidAddress(recipient.address)) InvalidRecipient(entry);
  return recipient;
}

}  // namespace

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::vector<MailRecipient> ParseRecipientList(const std::string& text) {
  if (HasControlCharacter(text)) {
    throw EArgumentException("Line break or control character in the recipient list.");
  }
  std::vector<MailRecipient> recipients;
  for (const std::string& raw : SplitEntries(text)) {
    const std::string entry = Trim(raw);
    if (!entry.empty()) recipients.push_back(ParseEntry(entry));
  }
  if (recipients.empty()) throw EArgumentException("No recipient address.");
  return recipients;
}

void CheckSenderAddress(const std::string& userName) {
  if (HasControlCharacter(userName)) {
    throw EArgumentException("Line break or control character in the user name.");
  }
  // An empty user name passes and means no sender.
  if (!userName.empty() && !IsValidAddress(userName)) {
    throw EArgumentException("Invalid character in the user name \"" + userName + "\".");
  }
}

}  // namespace durnmark
