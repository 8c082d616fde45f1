/*
 * Runs a scripted SMTP server in Python for mail tests. The constructor makes a temporary folder,
 * creates test certificates there with openssl, starts the server with options from a
 * SmtpServerProfile and reads the port it announces on a pipe. The server writes each dialogue and
 * message into the record folder, which Dialogues, AllLines and Messages read back. The destructor
 * kills the server and deletes the folder. UnansweredPort and ClosedPort give loopback ports where
 * a connection waits or finds nothing listening.
 */
#include "tests/support/smtp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/support/process_runner.h"

namespace durnmark::testing {

namespace fs = std::filesystem;

namespace {

// Long enough for the slowest test, short enough that a server left behind
// by a crashed test does not linger.
constexpr int kLifetimeSeconds = 180;

// A missing or unreadable file gives an empty string, since the stream's failure is not checked.
std::string ReadFileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// getline drops each "\n", and a last line without one is still kept.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// openssl runs inside folder, so the relative file names in args are created there. A non-zero
// exit throws with openssl's error output.
void Openssl(const fs::path& folder, const std::vector<std::string>& args) {
  ProcessOptions options;
  options.workingDirectory = folder.string();
  const ProcessResult result = RunProcess("/usr/bin/openssl", args, options);
  if (result.exitCode != 0) throw std::runtime_error("openssl failed: " + result.err);
}

// A new P-256 key for each request, written without passphrase encryption (-nodes).
const std::vector<std::string> kNewEcKey = {"-newkey", "ec", "-pkeyopt",
                                            "ec_paramgen_curve:prime256v1", "-nodes"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Makes a self-signed CA valid for two days, written as <name>.key and <name>.pem. It is marked as
// a CA that may sign certificates and revocation lists.
void MakeCa(const fs::path& folder, const std::string& name) {
  Openssl(folder, Join(Join({"req", "-x509"}, kNewEcKey),
                       {"-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj",
                        "/CN=Durnmark test " + name, "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
}

// A server certificate for the given subjectAltName, signed by the CA.
void MakeLeaf(const fs::path& folder, const std::string& ca, const std::string& name,
              const std::string& altNames) {
  // The extension file keeps the leaf from acting as a CA and limits it to server authentication.
  std::ofstream(folder / (name + ".ext"))
      << "subjectAltName=" << altNames << "\nbasicConstraints=CA:FALSE\n"
      << "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
  // The key and the signing request come first; the x509 step below signs the request with the
  // CA's key.
  Openssl(folder, Join(Join({"req", "-new"}, kNewEcKey),
                       {"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name}));
  // The serial is random, so it differs between runs; OR-ing with 1 makes it odd and so never
  // zero.
  Openssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                   "-set_serial", std::to_string(std::random_device{}() | 1u), "-days", "2",
                   "-extfile", name + ".ext", "-out", name + ".pem"});
}

fs::path MakeTempFolder() {
  // mkdtemp replaces the XXXXXX in the array itself, so pattern holds the created folder's name on
  // return.
  char pattern[] = "/tmp/durnmark-smtp-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Any certificate value other than other-host or self-signed uses the CA-signed server
// certificate.
std::vector<std::string> ServerArgs(const SmtpServerProfile& profile,
                                    const TestCertificates& certificates, const fs::path& record) {
  std::string cert = certificates.serverCert, key = certificates.serverKey;
  if (profile.certificate == "other-host") {
    cert = certificates.otherHostCert, key = certificates.otherHostKey;
  } else if (profile.certificate == "self-signed") {
    cert = certificates.selfSignedCert, key = certificates.selfSignedKey;
  }
  // The first argument is the server script's path, since Launch puts python3 before it.
  std::vector<std::string> args = {DURNMARK_SMTP_TEST_SERVER,
                                   "--record",
                                   record.string(),
                                   "--lifetime",
                                   std::to_string(kLifetimeSeconds),
                                   "--tls",
                                   profile.tls,
                                   "--cert",
                                   cert,
                                   "--key",
                                   key,
                                   "--tls-min",
                                   profile.tlsMin,
                                   "--auth",
                                   profile.auth,
                                   "--user",
                                   kSmtpTestUser,
                                   "--password",
                                   kSmtpTestPassword,
                                   "--behaviour",
                                   profile.behaviour,
                                   "--reply-delay",
                                   std::to_string(profile.replyDelaySeconds)};
  if (profile.authRequired) args.push_back("--auth-required");
  if (profile.echoCredentials) args.push_back("--echo-credentials");
  // Options that take a value are added only when set, with one --refuse-rcpt pair for each
  // refused address.
  if (!profile.muteAfter.empty()) args.insert(args.end(), {"--mute-after", profile.muteAfter});
  for (const std::string& address : profile.refusedRecipients) {
    args.insert(args.end(), {"--refuse-rcpt", address});
  }
  return args;
}

// In the parent this returns the child's id, or -1 if fork failed. The child sends stdout to the
// pipe for the READY line and stderr to errFile, and exits with 127 if python3 cannot be started.
pid_t Launch(const std::vector<std::string>& args, int outFd, const fs::path& errFile) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(outFd, STDOUT_FILENO);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (err >= 0) dup2(err, STDERR_FILENO);
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3")};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv("/usr/bin/python3", argv.data());
  _exit(127);
}

// The "READY <port>" line, or 0 when the server did not start in time.
int AwaitReady(int fd) {
  // Output gathers across reads until a newline arrives. With "READY 40123\n", the text after six
  // characters gives 40123, because stoi stops at the newline.
  std::string out;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < limit) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, 200) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return 0;
    out.append(buffer, static_cast<size_t>(n));
    const std::size_t end = out.find('\n');
    // If the first line is not a READY line, the loop keeps reading until end of file or the
    // limit.
    if (end != std::string::npos && out.rfind("READY ", 0) == 0) return std::stoi(out.substr(6));
  }
  return 0;
}

int LoopbackSocket(sockaddr_in& address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing leaves sin_port at 0, so bind picks any free port, and getsockname writes the chosen
  // port back into address.
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot bind a loopback socket");
  }
  return fd;
}

}  // namespace

// Each CA is made before its leaves, because a leaf is signed with <ca>.pem and <ca>.key from the
// folder.
TestCertificates::TestCertificates(const fs::path& folder) {
  MakeCa(folder, "ca");
  MakeLeaf(folder, "ca", "server", "IP:127.0.0.1,DNS:localhost");
  MakeLeaf(folder, "ca", "other-host", "DNS:mail.other.example");
  // A certificate whose names match the loopback server but which no CA has signed.
  Openssl(folder,
          Join(Join({"req", "-x509"}, kNewEcKey),
               {"-keyout", "self-signed.key", "-out", "self-signed.pem", "-days", "2", "-subj",
                "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"}));
  MakeCa(folder, "other-ca");
  MakeLeaf(folder, "other-ca", "other-ca-leaf", "IP:127.0.0.1");
  const auto at = [&](const std::string& name) { return (folder / name).string(); };
  caFile = at("ca.pem");
  serverCert = at("server.pem"), serverKey = at("server.key");
  otherHostCert = at("other-host.pem"), otherHostKey = at("other-host.key");
  selfSignedCert = at("self-signed.pem"), selfSignedKey = at("self-signed.key");
  otherCaFile = at("other-ca.pem");
  otherCaLeafCert = at("other-ca-leaf.pem");
}

namespace profiles {
// Each profile starts from the defaults of SmtpServerProfile and changes one field; StartTls is
// the defaults unchanged.
SmtpServerProfile StartTls() { return {}; }
SmtpServerProfile ImplicitTls() {
  SmtpServerProfile profile;
  profile.tls = "implicit";
  return profile;
}
SmtpServerProfile NoStartTls() {
  SmtpServerProfile profile;
  profile.tls = "none";
  return profile;
}
SmtpServerProfile StartTlsRefused() {
  SmtpServerProfile profile;
  profile.tls = "refuse-starttls";
  return profile;
}
SmtpServerProfile LoginOffered() {
  SmtpServerProfile profile;
  profile.authRequired = true;
  return profile;
}
SmtpServerProfile OnlyPlainOffered() {
  SmtpServerProfile profile;
  profile.auth = "plain";
  return profile;
}
SmtpServerProfile NoAuth() {
  SmtpServerProfile profile;
  profile.auth = "none";
  return profile;
}
SmtpServerProfile RefusedRecipient(const std::string& address) {
  SmtpServerProfile profile;
  profile.refusedRecipients = {address};
  return profile;
}
SmtpServerProfile OtherHostCertificate() {
  SmtpServerProfile profile;
  profile.certificate = "other-host";
  return profile;
}
SmtpServerProfile SelfSignedCertificate() {
  SmtpServerProfile profile;
  profile.certificate = "self-signed";
  return profile;
}
SmtpServerProfile Silent() {
  SmtpServerProfile profile;
  profile.behaviour = "silent";
  return profile;
}
SmtpServerProfile Slow() {
  SmtpServerProfile profile;
  profile.replyDelaySeconds = 2;
  return profile;
}
SmtpServerProfile DropsConnection() {
  SmtpServerProfile profile;
  profile.behaviour = "drop";
  return profile;
}
}  // namespace profiles

SmtpTestServer::SmtpTestServer(const SmtpServerProfile& profile)
    : folder_(MakeTempFolder()), certificates_(folder_) {
  fs::create_directory(folder_ / "record");
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = Launch(ServerArgs(profile, certificates_, folder_ / "record"), out[1],
                folder_ / "server-stderr.txt");
  // The parent closes its copy of the write end, so AwaitReady sees end of file once the server's
  // copy is closed.
  close(out[1]);
  port_ = AwaitReady(out[0]);
  close(out[0]);
  // Port 0 means no READY line came, so the server's stderr file goes into the error message.
  if (port_ == 0) {
    throw std::runtime_error("SMTP test server did not start: " +
                             ReadFileBytes(folder_ / "server-stderr.txt"));
  }
}

SmtpTestServer::~SmtpTestServer() {
  // SIGKILL, then waitpid to reap the process so it leaves no zombie.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::vector<std::vector<std::string>> SmtpTestServer::Dialogues() const {
  std::vector<std::vector<std::string>> dialogues;
  // Files are read from dialogue-1 upward, and the first missing number ends the list, so a gap
  // hides any later dialogue.
  for (int n = 1; fs::exists(folder_ / "record" / ("dialogue-" + std::to_string(n) + ".txt"));
       ++n) {
    dialogues.push_back(
        SplitLines(ReadFileBytes(folder_ / "record" / ("dialogue-" + std::to_string(n) + ".txt"))));
  }
  return dialogues;
}

std::vector<std::string> SmtpTestServer::AllLines() const {
  std::vector<std::string> all;
  for (const auto& dialogue : Dialogues()) all.insert(all.end(), dialogue.begin(), dialogue.end());
  return all;
}

std::vector<ReceivedMessage> SmtpTestServer::Messages() const {
  std::vector<ReceivedMessage> messages;
  for (int n = 1;; ++n) {
    const fs::path folder = folder_ / "record" / ("message-" + std::to_string(n));
    if (!fs::exists(folder)) break;
    // Each message-N folder holds from, rcpt, raw, subject, body and headers files. rcpt and
    // headers give one entry per line; the rest stay whole.
    messages.push_back({ReadFileBytes(folder / "from"), SplitLines(ReadFileBytes(folder / "rcpt")),
                        ReadFileBytes(folder / "raw"), ReadFileBytes(folder / "subject"),
                        ReadFileBytes(folder / "body"),
                        SplitLines(ReadFileBytes(folder / "headers"))});
  }
  return messages;
}

UnansweredPort::UnansweredPort() {
  sockaddr_in address;
  listener_ = LoopbackSocket(address);
  port_ = ntohs(address.sin_port);
  // A backlog of 0 still queues one connection; once the queue is full the
  // kernel drops further SYNs and the client's connect waits.
  if (listen(listener_, 0) != 0) throw std::runtime_error("listen failed");
  // Three non-blocking connects fill the queue. Their results go unchecked, since a non-blocking
  // connect may report EINPROGRESS before it completes.
  for (int i = 0; i < 3; ++i) {
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
  usleep(100'000);  // let the queue fill before a test connects
}

UnansweredPort::~UnansweredPort() {
  for (const int filler : fillers_) close(filler);
  close(listener_);
}

// Binds a free loopback port and closes it, so nothing listens there unless another socket takes
// the port in the meantime.
int ClosedPort() {
  sockaddr_in address;
  const int fd = LoopbackSocket(address);
  const int port = ntohs(address.sin_port);
  close(fd);
  return port;
}

}  // namespace durnmark::testing
