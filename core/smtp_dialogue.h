#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durnmark {

// What a send has learnt about its SMTP dialogue, from the lines that went
// out and the replies that came in.
class SmtpDialogue {
 public:
  // One reply line of the server, with or without its CR LF.
  void ServerLine(std::string_view line);
  // One command line of the client.
  void ClientLine(std::string_view line);

  // The last reply before QUIT, when it refused ("550 5.1.1 ..."); the lines
  // of a multi-line reply are joined by blanks.
  const std::optional<std::string>& ErrorReply() const { return errorReply_; }
  // The capabilities of the latest EHLO: whether AUTH is listed, and LOGIN.
  bool AuthListed() const { return authListed_; }
  bool LoginOffered() const { return loginOffered_; }
  bool SentAuth() const { return sentAuth_; }
  // MAIL FROM left: from here on the message may reach the server.
  bool SentMail() const { return sentMail_; }

 private:
  void Capability(std::string_view text);

  std::string reply_;  // the lines of the reply being read
  std::optional<std::string> errorReply_;
  bool authListed_ = false;
  bool loginOffered_ = false;
  bool sentAuth_ = false;
  bool inAuth_ = false;  // the lines that follow AUTH are credentials
  bool sentMail_ = false;
  bool sentQuit_ = false;
};

}  // namespace durnmark
