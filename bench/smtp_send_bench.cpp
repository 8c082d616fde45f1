// One complete STARTTLS send (TLS 1.2 handshake, login, one message, QUIT)
// to the local test server, against the curl command line sending the same
// message to the same server.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/mail_message.h"
#include "core/smtp_mail.h"
#include "platform/file_access.h"
#include "tests/support/process_runner.h"
#include "tests/support/smtp_test_server.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
using testing::kSmtpTestPassword;
using testing::kSmtpTestUser;

// The same subject, body and recipient go to both senders, so the two timings cover the same
// message.
const std::string kBody =
    "Disk space check: OK for /srv/data/\r\n"
    "Minimum required free space \t: 10 GB\r\n"
    "Current free space\t: 123.456 GB\r\n"
    "Total disk size             \t\t: 476.324 GB";
const std::string kSubject = "Server disk : OK";
const std::string kRecipient = "bob@example.test";

// One server for the whole run; it ends by itself in any case.
testing::SmtpTestServer& Server() {
  // Built on first use with the StartTls profile; the static gives every benchmark one port and
  // one CA file.
  static testing::SmtpTestServer server(testing::profiles::StartTls());
  return server;
}

void BM_SendSMTPMail(benchmark::State& state) {
  testing::SmtpTestServer& server = Server();
  // Every time this log context asks for gets a zeroed time.
  const LogContext log{SystemFileAccess(), PathStyle::Posix, InvariantFormatSettings(),
                       [] { return std::tm{}; }};
  const std::string logFile = (server.Folder() / "Durnmark.log").string();
  SmtpTransportOptions options;
  // The direct send is given the test server's CA file, as curl gets it through --cacert below.
  options.caFile = server.CaFile();
  for (auto _ : state) {
    std::string error;
    if (!SendSMTPMail(log, logFile, kRecipient, "127.0.0.1", server.Port(), kSubject, kSmtpTestUser,
                      kSmtpTestPassword, kBody, error, options)) {
      // A failed send ends the run with its error text instead of timing failures.
      state.SkipWithError(error.c_str());
      break;
    }
  }
}
// Twenty sends per repetition and five repetitions, reporting only the aggregates; real time,
// since most of each send is waiting on the server.
BENCHMARK(BM_SendSMTPMail)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CurlCommandLine(benchmark::State& state) {
  // Skipped, not failed, where no curl is installed at that path.
  if (access("/usr/bin/curl", X_OK) != 0) {
    state.SkipWithError("no /usr/bin/curl (apt-get install curl)");
    return;
  }
  testing::SmtpTestServer& server = Server();
  const fs::path message = server.Folder() / "message.eml";
  // curl uploads a file as it stands, so the message is composed once beforehand with the
  // program's own composer, from the same sender, recipient, subject and body.
  std::ofstream(message, std::ios::binary) << ComposeMailMessage({kSmtpTestUser,
                                                                  {{"", kRecipient}},
                                                                  kSubject,
                                                                  kBody,
                                                                  std::chrono::system_clock::now(),
                                                                  "bench"});
  // curl is held to TLS 1.2 at both ends, with TLS required and the LOGIN mechanism, so its
  // handshake and login match the direct send.
  const std::vector<std::string> args = {
      "--silent",        "--show-error",
      "--ssl-reqd",      "--tlsv1.2",
      "--tls-max",       "1.2",
      "--url",           "smtp://127.0.0.1:" + std::to_string(server.Port()),
      "--mail-from",     kSmtpTestUser,
      "--mail-rcpt",     kRecipient,
      "--upload-file",   message.string(),
      "--cacert",        server.CaFile(),
      "--user",          kSmtpTestUser + ":" + kSmtpTestPassword,
      "--login-options", "AUTH=LOGIN"};
  for (auto _ : state) {
    // Each pass starts a new curl process, so process start-up counts in its time.
    const testing::ProcessResult result = testing::RunProcess("/usr/bin/curl", args);
    if (result.exitCode != 0) {
      state.SkipWithError(result.err.c_str());
      break;
    }
  }
}
// The same settings as the direct send, so the aggregates compare.
BENCHMARK(BM_CurlCommandLine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace durnmark
