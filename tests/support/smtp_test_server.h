#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace durnmark::testing {

// The credentials the test server accepts.
inline const std::string kSmtpTestUser = "alice@example.test";
inline const std::string kSmtpTestPassword = "Tr0ub4dor&3-secret";

// A throwaway CA and certificates, made with the openssl CLI in a folder.
struct TestCertificates {
  explicit TestCertificates(const std::filesystem::path& folder);

  std::string caFile;                         // the CA that signed `server` and `otherHost`
  std::string serverCert, serverKey;          // for 127.0.0.1 and localhost
  std::string otherHostCert, otherHostKey;    // for mail.other.example only
  std::string selfSignedCert, selfSignedKey;  // for 127.0.0.1, signed by itself
  std::string otherCaFile;                    // a second CA, and a leaf it signed
  std::string otherCaLeafCert;
};

// How the server behaves; the named profiles below are the usual ones.
struct SmtpServerProfile {
  std::string tls = "starttls";        // starttls, implicit, none, refuse-starttls
  std::string certificate = "server";  // server, other-host, self-signed
  std::string tlsMin = "1.2";
  std::string auth = "login";  // login (LOGIN and PLAIN offered), plain, none
  bool authRequired = false;
  bool echoCredentials = false;  // a refused login quotes what it got
  std::vector<std::string> refusedRecipients;
  std::string behaviour = "normal";  // normal, silent (no greeting), drop (reset), close
  double replyDelaySeconds = 0;
  std::string muteAfter;  // a command after which it answers nothing
};

namespace profiles {
SmtpServerProfile StartTls();
SmtpServerProfile ImplicitTls();
SmtpServerProfile NoStartTls();
SmtpServerProfile StartTlsRefused();
SmtpServerProfile LoginOffered();  // and required
SmtpServerProfile OnlyPlainOffered();
SmtpServerProfile NoAuth();
SmtpServerProfile RefusedRecipient(const std::string& address);
SmtpServerProfile OtherHostCertificate();
SmtpServerProfile SelfSignedCertificate();
SmtpServerProfile Silent();
SmtpServerProfile Slow();  // 2 s before each reply
SmtpServerProfile DropsConnection();
}  // namespace profiles

// A message the server accepted, as its own mail parser read it.
struct ReceivedMessage {
  std::string from;
  std::vector<std::string> recipients;
  std::string raw;                   // the message text after the dialogue's dot-stuffing
  std::string subject;               // decoded
  std::string body;                  // decoded bytes
  std::vector<std::string> headers;  // the names, in order
};

// A real SMTP server (python3-aiosmtpd) on 127.0.0.1 and a free port, with
// its own certificates in a temporary folder. It records what the client
// sent after decryption, and the messages it accepted. It ends by itself
// after a few minutes at the latest, and is killed when the object goes.
class SmtpTestServer {
 public:
  explicit SmtpTestServer(const SmtpServerProfile& profile = profiles::StartTls());
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int Port() const { return port_; }
  const TestCertificates& Certificates() const { return certificates_; }
  const std::string& CaFile() const { return certificates_.caFile; }
  std::filesystem::path Folder() const { return folder_; }

  // The client's lines of each connection so far, "plain: EHLO x" or
  // "tls: MAIL FROM:<...>", and "tls-version: TLSv1.2" once encrypted.
  std::vector<std::vector<std::string>> Dialogues() const;
  // All client lines of all connections, in order.
  std::vector<std::string> AllLines() const;
  std::vector<ReceivedMessage> Messages() const;

 private:
  std::filesystem::path folder_;
  TestCertificates certificates_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A port on which a connection attempt hangs: a listener whose queue is
// full. The connect time-out has something to wait for without any address
// but 127.0.0.1.
class UnansweredPort {
 public:
  UnansweredPort();
  ~UnansweredPort();
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens: connecting is refused.
int ClosedPort();

}  // namespace durnmark::testing
