#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/mail_address.h"

namespace durnmark {

// What goes into one plain-text message.
struct MailMessageFields {
  std::string from;  // an address, or empty for none
  std::vector<MailRecipient> to;
  std::string subject;
  std::string body;
  std::chrono::system_clock::time_point date;
  std::string messageId;  // without angle brackets
};

// The complete RFC 5322 text, lines ending in CR LF: Date (UTC), From, To,
// Subject, Message-ID, MIME-Version and a UTF-8 text/plain body in
// quoted-printable, which survives any server whatever the body holds.
std::string ComposeMailMessage(const MailMessageFields& fields);

// "Wed, 05 Mar 2025 14:03:09 +0000".
std::string FormatMailDate(std::chrono::system_clock::time_point time);

// A header value as RFC 2047 "=?UTF-8?B?...?=" words when it is not plain
// printable ASCII or would not fit on one line; otherwise unchanged. Line
// breaks become blanks first, so that no value can start a header of its own.
// `used` is how much of the first line the header name already takes.
std::string EncodeHeaderText(const std::string& text, std::size_t used);

// Quoted-printable with CR LF line ends; every line break of the text (CR LF,
// lone CR or LF) becomes a CR LF, and a dot that begins a line is encoded.
std::string EncodeQuotedPrintable(const std::string& text);

}  // namespace durnmark
