/*
 * Runs one SMTP session through curl's multi interface so that a watchdog can look every 50 ms.
 * One Session value is passed as the user pointer of every callback. Through it, dialogue lines go
 * into the outcome, any traffic counts as activity, the progress callback aborts when a limit runs
 * out, and the upload callback hands out the message. RunSmtpSession sets every option before
 * Perform, then fills in the code, text, system error and connection state.
 */
#include "core/smtp_session.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/smtp_error.h"
#include "core/trusted_roots.h"

namespace durnmark {

namespace {

using Clock = ReplyWatchdog::Clock;

// How often the watchdog looks while curl waits: a limit runs out at most
// this much late.
constexpr int kPollMilliseconds = 50;

// What the callbacks of one session share.
struct Session {
  // The outcome RunSmtpSession returns; the callbacks fill its dialogue, connection and time-out
  // fields while curl runs.
  SmtpOutcome& outcome;
  ReplyWatchdog watchdog;
  CURL* easy;
  Clock::time_point start;
  std::string_view upload;  // the part of the message not yet handed to curl
  const std::string& caFile;
};

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using StringList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Any option curl refuses aborts the session before it starts, under the same exception as a
// missing TLS library.
template <typename Value>
void Set(CURL* easy, CURLoption option, Value value) {
  if (curl_easy_setopt(easy, option, value) != CURLE_OK) throw EIdOSSLCouldNotLoadSSLLibrary();
}

StringList MakeList(const std::vector<std::string>& items) {
  StringList list(nullptr, &curl_slist_free_all);
  for (const std::string& item : items) {
    curl_slist* longer = curl_slist_append(list.get(), item.c_str());
    if (!longer) throw std::bad_alloc();
    // Once the list is non-empty, curl_slist_append returns the same head, so the old pointer is
    // released first; reset would otherwise free the list it is taking back. On failure append
    // leaves the list intact and the unique_ptr frees it. An empty vector gives a null list.
    list.release();
    list.reset(longer);
  }
  return list;
}

std::optional<Clock::time_point> ConnectedAt(const Session& session) {
  curl_off_t microseconds = 0;
  curl_easy_getinfo(session.easy, CURLINFO_CONNECT_TIME_T, &microseconds);
  // curl reports 0 until the TCP connection stands; 1500 microseconds becomes start plus 1.5 ms.
  if (microseconds <= 0) return std::nullopt;
  return session.start + std::chrono::microseconds(microseconds);
}

size_t OnServerLine(char* data, size_t size, size_t count, void* user) {
  auto& session = *static_cast<Session*>(user);
  // For SMTP curl passes each server reply line here; returning fewer bytes than given would abort
  // the transfer.
  session.outcome.dialogue.ServerLine(std::string_view(data, size * count));
  session.watchdog.Activity(Clock::now());
  return size * count;
}

// Commands that go out, and any byte either way, which ends a wait.
int OnTraffic(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& session = *static_cast<Session*>(user);
  switch (type) {
    // HEADER_OUT carries the commands sent. They are recorded and then, by falling through, also
    // count as activity.
    case CURLINFO_HEADER_OUT:
      session.outcome.dialogue.ClientLine(std::string_view(data, size));
      [[fallthrough]];
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_IN:
    case CURLINFO_DATA_OUT:
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT:
      session.watchdog.Activity(Clock::now());
      break;
    default:
      break;
  }
  return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& session = *static_cast<Session*>(user);
  const std::optional<Clock::time_point> connectedAt = ConnectedAt(session);
  session.outcome.connected = connectedAt.has_value();
  session.outcome.timeout = session.watchdog.Check(Clock::now(), connectedAt);
  // A non-zero return makes curl abort the transfer; the time-out kind stays in the outcome for
  // SmtpFailureFor.
  return session.outcome.timeout == TimeoutKind::None ? 0 : 1;
}

size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
  auto& session = *static_cast<Session*>(user);
  const size_t length = std::min(size * count, session.upload.size());
  std::memcpy(buffer, session.upload.data(), length);
  session.upload.remove_prefix(length);
  // Returns 0 once the whole message is handed over, which tells curl the upload has ended.
  return length;
}

// Runs after curl has loaded the system's roots into the TLS context.
CURLcode OnTlsContext(CURL*, void* context, void* user) {
  const auto& session = *static_cast<Session*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
  // A file that cannot be read or holds no certificate fails the handshake with
  // CURLE_SSL_CACERT_BADFILE.
  return AddTrustedRootsFromFile(store, session.caFile) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

void SetTls(CURL* easy, Session& session) {
  // USESSL_ALL makes STARTTLS mandatory on a plain connection. Setting both the minimum and the
  // maximum to TLS 1.2 allows no other version, and VERIFYHOST 2 checks the name in the
  // certificate.
  Set(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  Set(easy, CURLOPT_SSLVERSION,
      static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
  Set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  Set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (session.caFile.empty()) return;
  // A cached store would carry the extra roots into later sessions.
  Set(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  Set(easy, CURLOPT_SSL_CTX_FUNCTION, &OnTlsContext);
  Set(easy, CURLOPT_SSL_CTX_DATA, &session);
}

void SetCallbacks(CURL* easy, Session& session, char* errorBuffer) {
  Set(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  Set(easy, CURLOPT_HEADERFUNCTION, &OnServerLine);
  Set(easy, CURLOPT_HEADERDATA, &session);
  Set(easy, CURLOPT_VERBOSE, 1L);  // the debug callback sees only what verbose shows
  Set(easy, CURLOPT_DEBUGFUNCTION, &OnTraffic);
  Set(easy, CURLOPT_DEBUGDATA, &session);
  // Zero enables the progress callback through which the watchdog acts.
  Set(easy, CURLOPT_NOPROGRESS, 0L);
  Set(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  Set(easy, CURLOPT_XFERINFODATA, &session);
  // Upload mode makes curl send the message through OnUpload after DATA.
  Set(easy, CURLOPT_UPLOAD, 1L);
  Set(easy, CURLOPT_READFUNCTION, &OnUpload);
  Set(easy, CURLOPT_READDATA, &session);
  Set(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(session.upload.size()));
}

void SetConnection(CURL* easy, const SmtpAttempt& attempt) {
  Set(easy, CURLOPT_URL, attempt.endpoint.url.c_str());
  Set(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  Set(easy, CURLOPT_PROXY, "");  // no proxy from the environment
  Set(easy, CURLOPT_NOSIGNAL, 1L);
  Set(easy, CURLOPT_FORBID_REUSE, 1L);  // QUIT while our callbacks still watch
  // curl's own limits only back the watchdog up; its connect limit would
  // cover the whole dialogue up to the login.
  Set(easy, CURLOPT_CONNECTTIMEOUT_MS, 0L);
  // For example, 8000 ms gives 8 + 1 = 9 s, so curl's own reply limit lies beyond the watchdog's.
  const auto replySeconds =
      std::chrono::ceil<std::chrono::seconds>(attempt.options.replyTimeout).count() + 1;
  Set(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(replySeconds));
}

void SetEnvelope(CURL* easy, const SmtpAttempt& attempt, curl_slist* recipients) {
  Set(easy, CURLOPT_MAIL_FROM, attempt.sender.c_str());
  Set(easy, CURLOPT_MAIL_RCPT, recipients);
  if (attempt.user.empty()) return;
  Set(easy, CURLOPT_USERNAME, attempt.user.c_str());
  Set(easy, CURLOPT_PASSWORD, attempt.password.c_str());
  // Limits curl to the LOGIN mechanism. With no user set, no credentials are given at all.
  Set(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
}

// curl_easy_perform looks at the progress callback only about once a
// second; driving the transfer ourselves lets the watchdog look more often.
CURLcode Perform(CURL* easy) {
  const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                    &curl_multi_cleanup);
  // A multi handle that cannot be made or cannot take the easy handle is reported as out of
  // memory.
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  int running = 1;
  CURLMcode status = CURLM_OK;
  while (running > 0 && status == CURLM_OK) {
    status = curl_multi_perform(multi.get(), &running);
    if (running > 0 && status == CURLM_OK) {
      // Waits at most 50 ms for traffic, so the loop returns to curl_multi_perform, which drives
      // the progress callback, about that often.
      status = curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
  }
  CURLcode result = status == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_OK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  // Detaches the easy handle before the multi handle is destroyed, since RunSmtpSession cleans up
  // the easy handle later.
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

std::vector<std::string> Addresses(const std::vector<MailRecipient>& recipients) {
  std::vector<std::string> addresses;
  for (const MailRecipient& recipient : recipients) addresses.push_back(recipient.address);
  return addresses;
}

}  // namespace

SmtpOutcome RunSmtpSession(const SmtpAttempt& attempt) {
  const EasyHandle easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) throw EIdOSSLCouldNotLoadSSLLibrary();
  SmtpOutcome outcome;
  const Clock::time_point start = Clock::now();
  Session session{
      outcome,
      ReplyWatchdog(attempt.options.connectTimeout, attempt.options.replyTimeout, start),
      easy.get(),
      start,
      attempt.message,
      attempt.options.caFile};
  char errorBuffer[CURL_ERROR_SIZE] = "";
  const StringList recipients = MakeList(Addresses(attempt.recipients));
  const StringList connectTo = MakeList(attempt.options.connectTo);
  SetConnection(easy.get(), attempt);
  if (connectTo) Set(easy.get(), CURLOPT_CONNECT_TO, connectTo.get());
  SetTls(easy.get(), session);
  SetEnvelope(easy.get(), attempt, recipients.get());
  SetCallbacks(easy.get(), session, errorBuffer);

  outcome.code = Perform(easy.get());
  // curl's detailed error buffer wins over the generic text for the code.
  outcome.curlMessage = *errorBuffer ? errorBuffer : curl_easy_strerror(outcome.code);
  curl_easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &outcome.osErrno);
  // Taken again after the transfer, as the progress callback may not have run since the connection
  // stood.
  outcome.connected = ConnectedAt(session).has_value();
  return outcome;
}

}  // namespace durnmark
