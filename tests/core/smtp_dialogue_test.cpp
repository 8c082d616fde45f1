/*
 * Drives SmtpDialogue with scripted client and server lines and checks what it derives from them:
 * the refusal that ended a session, whether the latest EHLO reply listed AUTH and offered LOGIN,
 * and whether AUTH or MAIL was sent. Play feeds the lines strictly in order, so every case relies
 * on the dialogue reading them as one running exchange.
 */
#include "core/smtp_dialogue.h"

#include <gtest/gtest.h>

namespace durnmark {
namespace {

// One exchange: "C:" lines are the client's, everything else the server's.
SmtpDialogue Play(const std::vector<std::string>& lines) {
  SmtpDialogue dialogue;
  for (const std::string& line : lines) {
    // rfind at position 0 tests only the start, so a server line that holds "C:" further in stays
    // a server line.
    if (line.rfind("C:", 0) == 0) {
      // The "C:" prefix is cut off and CR LF is added, so both sides reach the dialogue with line
      // ends.
      dialogue.ClientLine(line.substr(2) + "\r\n");
    } else {
      dialogue.ServerLine(line + "\r\n");
    }
  }
  return dialogue;
}

struct ReplyCase {
  const char* name;
  std::vector<std::string> lines;
  // Empty when the script must end with no refusal kept.
  std::optional<std::string> errorReply;
};

class ErrorReplyTable : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ErrorReplyTable, KeepsTheRefusalThatEndedTheSession) {
  EXPECT_EQ(Play(GetParam().lines).ErrorReply(), GetParam().errorReply);
}

// In MultiLineRefusal the first line is kept whole and each later line is added without its
// three-digit code, so "550 5.7.1 see policy" contributes " 5.7.1 see policy".
INSTANTIATE_TEST_SUITE_P(
    Dialogues, ErrorReplyTable,
    ::testing::Values(
        ReplyCase{"AllWell", {"220 hi", "C:EHLO x", "250 ok"}, std::nullopt},
        ReplyCase{"RecipientRefusedThenQuit",
                  {"220 hi", "C:RCPT TO:<a>", "550 5.1.1 no such user", "C:QUIT", "221 bye"},
                  "550 5.1.1 no such user"},
        // QUIT's own refusal is not the reason the send failed.
        ReplyCase{"RefusedQuitIgnored", {"C:RCPT TO:<a>", "550 no", "C:QUIT", "503 odd"}, "550 no"},
        // EHLO refused, HELO accepted: the later success clears the refusal.
        ReplyCase{
            "RefusalFollowedBySuccess", {"C:EHLO x", "502 no", "C:HELO x", "250 ok"}, std::nullopt},
        ReplyCase{"MultiLineRefusal",
                  {"C:MAIL FROM:<a>", "550-5.7.1 Sender refused", "550 5.7.1 see policy"},
                  "550-5.7.1 Sender refused 5.7.1 see policy"},
        ReplyCase{"TemporaryRefusal",
                  {"C:STARTTLS", "454 4.7.0 TLS not available"},
                  "454 4.7.0 TLS not available"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AuthCase {
  const char* name;
  std::vector<std::string> lines;
  bool listed;
  bool login;
};

class AuthCapabilityTable : public ::testing::TestWithParam<AuthCase> {};

TEST_P(AuthCapabilityTable, ReadsTheLatestEhlo) {
  const SmtpDialogue dialogue = Play(GetParam().lines);
  // LOGIN counts only as a whole word of the AUTH line: XLOGIN and LOGINX do not, while lower case
  // and the AUTH= form do.
  EXPECT_EQ(dialogue.AuthListed(), GetParam().listed);
  EXPECT_EQ(dialogue.LoginOffered(), GetParam().login);
}

INSTANTIATE_TEST_SUITE_P(
    Capabilities, AuthCapabilityTable,
    ::testing::Values(
        AuthCase{"LoginAndPlain",
                 {"C:EHLO x", "250-host", "250-AUTH LOGIN PLAIN", "250 HELP"},
                 true,
                 true},
        AuthCase{"OnlyPlain",
                 {"C:EHLO x", "250-host", "250-AUTH PLAIN CRAM-MD5", "250 HELP"},
                 true,
                 false},
        AuthCase{
            "OldEqualsForm", {"C:EHLO x", "250-host", "250-AUTH=LOGIN", "250 HELP"}, true, true},
        AuthCase{"LowerCase", {"C:EHLO x", "250-host", "250 auth plain login"}, true, true},
        AuthCase{"NoAuth", {"C:EHLO x", "250-host", "250 HELP"}, false, false},
        AuthCase{"BareAuth", {"C:EHLO x", "250-host", "250 AUTH"}, true, false},
        AuthCase{"LoginLookalike", {"C:EHLO x", "250 AUTH XLOGIN LOGINX"}, true, false},
        // Before STARTTLS LOGIN was listed, after it only PLAIN.
        AuthCase{"LatestEhloCounts",
                 {"C:EHLO x", "250-AUTH LOGIN", "250 STARTTLS", "C:STARTTLS", "220 go", "C:EHLO x",
                  "250-host", "250 AUTH PLAIN"},
                 true,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmtpDialogue, CredentialsAfterAuthAreNotTakenForCommands) {
  // base64 that happens to read like commands
  const SmtpDialogue dialogue = Play({"C:AUTH LOGIN", "334 VXNlcm5hbWU6", "C:MAIL",
                                      "334 UGFzc3dvcmQ6", "C:QUIT", "535 no", "C:QUIT"});
  // After AUTH LOGIN the client lines are taken as credentials, so the "MAIL" among them must not
  // set SentMail, and the 535 is kept although QUIT follows it.
  EXPECT_TRUE(dialogue.SentAuth());
  EXPECT_FALSE(dialogue.SentMail());
  EXPECT_EQ(dialogue.ErrorReply(), "535 no");
}

TEST(SmtpDialogue, TellsWhetherTheEnvelopeWasStarted) {
  // SentMail turns on at the MAIL command itself, with no reply to it yet.
  EXPECT_FALSE(Play({"C:EHLO x", "250 ok"}).SentMail());
  EXPECT_TRUE(Play({"C:EHLO x", "250 ok", "C:MAIL FROM:<a>"}).SentMail());
}

}  // namespace
}  // namespace durnmark
