#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace durnmark {

// One entry of a recipient list: "addr", "<addr>" or "Name <addr>".
struct MailRecipient {
  std::string displayName;  // unquoted; empty when none was given
  std::string address;

  bool operator==(const MailRecipient&) const = default;
};

// A byte below 32 or DEL. Such a byte in an SMTP command line would end the
// command early or start another one.
bool HasControlCharacter(std::string_view text);

// Splits a recipient list at "," and ";" outside quotes and angle brackets
// and drops empty entries. Raises EArgumentException for a control character
// anywhere in the list, or an entry whose address could not stand in an SMTP
// command unchanged.
std::vector<MailRecipient> ParseRecipientList(const std::string& text);

// The user name is also the envelope sender. Raises EArgumentException when
// it could not stand in "MAIL FROM:<...>" unchanged.
void CheckSenderAddress(const std::string& userName);

}  // namespace durnmark
