/*
 * Follows an SMTP exchange line by line. ServerLine gathers the lines of a reply up to its last
 * one, reads the AUTH capabilities from 2xx lines, and keeps the final refusal seen before QUIT.
 * ClientLine notes which commands went out. The two share inAuth_, which AUTH sets and the first
 * final reply that is not 3xx clears, so the credential lines in between are never taken for
 * commands.
 */
#include "core/smtp_dialogue.h"

#include <algorithm>
#include <cctype>

namespace durnmark {

namespace {

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// Only the text's letter case is ignored, so the word must be given in upper case; the word must
// end the text or be followed by a blank, "=" or ":", so "AUTHX" is not AUTH.
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return text.size() == word.size() || text[word.size()] == ' ' || text[word.size()] == '=' ||
         text[word.size()] == ':';
}

bool IsReplyCode(std::string_view line) {
  return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
         std::isdigit(static_cast<unsigned char>(line[1])) &&
         std::isdigit(static_cast<unsigned char>(line[2]));
}

}  // namespace

// "AUTH LOGIN PLAIN", or the older "AUTH=LOGIN PLAIN".
void SmtpDialogue::Capability(std::string_view text) {
  if (!StartsWithWord(text, "AUTH")) return;
  authListed_ = true;
  // Drops "AUTH" and the one separator after it, whether that is a blank or "=".
  text.remove_prefix(std::min<std::size_t>(5, text.size()));
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    // Every blank-separated token is checked, so "LOGIN" counts and "LOGINX" does not; the empty
    // tokens that double blanks leave match nothing.
    if (StartsWithWord(text.substr(0, end), "LOGIN")) loginOffered_ = true;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

void SmtpDialogue::ServerLine(std::string_view raw) {
  const std::string_view line = WithoutLineEnd(raw);
  if (!IsReplyCode(line)) return;
  // "250-..." continues the reply, while "250 ..." or a bare "250" ends it.
  const bool last = line.size() == 3 || line[3] != '-';
  const std::string_view text = line.substr(std::min<std::size_t>(4, line.size()));
  if (line[0] == '2') Capability(text);
  if (reply_.empty()) {
    reply_ = line;
  } else {
    reply_ += ' ';
    // The first line keeps its code and later lines add only their text: "250-a" then "250 b"
    // gives "250-a b".
    reply_ += text;
  }
  if (!last) return;
  // A 3xx reply keeps the AUTH exchange going; any other final reply ends it.
  if (line[0] != '3') inAuth_ = false;
  if (!sentQuit_) {
    // Each final reply before QUIT replaces the stored refusal, so a later success clears an
    // earlier refusal; replies after QUIT change nothing.
    errorReply_.reset();
    if (line[0] == '4' || line[0] == '5') errorReply_ = reply_;
  }
  reply_.clear();
}

void SmtpDialogue::ClientLine(std::string_view raw) {
  const std::string_view line = WithoutLineEnd(raw);
  // While AUTH runs, client lines are credentials and are not classified.
  if (inAuth_) return;
  if (StartsWithWord(line, "EHLO") || StartsWithWord(line, "HELO")) {
    authListed_ = loginOffered_ = false;
  } else if (StartsWithWord(line, "AUTH")) {
    sentAuth_ = inAuth_ = true;
  } else if (StartsWithWord(line, "MAIL")) {
    sentMail_ = true;
  } else if (StartsWithWord(line, "QUIT")) {
    sentQuit_ = true;
  }
}

}  // namespace durnmark
