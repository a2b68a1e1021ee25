// The service's requests carried by libcurl multi transfers.
#include "backends/desktop/service_client.h"

#include <curl/curl.h>

#include "backends/desktop/curl_library.h"
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zk::native {

// Carries JSON requests to the game service over HTTPS without holding up the game thread, unless
// lockstep is on. Transmit sets up a libcurl easy handle and adds it to the shared multi handle;
// Poll moves the transfers along, turns finished ones into answers and then runs their callbacks.
// A Transfer owns the buffers libcurl reads and writes, so it must keep its address and outlive
// the handle's use of them. Requests that cannot start are also answered from Poll, not from
// within Transmit.
struct ServiceClient::Transfer {
  AnswerDone done;
  std::string requestBody;
  std::string answer;
  std::size_t cap = 0;
  bool tooLarge = false;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {0};
};

namespace {
std::size_t OnData(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<ServiceClient::Transfer*>(user);
  const std::size_t bytes = size * n;
  // Returning fewer bytes than offered makes libcurl abort the transfer. With a cap of 1048576 and
  // 1040000 bytes held, a piece of 16384 would make 1056384 and is refused.
  if (t->answer.size() + bytes > t->cap) {
    t->tooLarge = true;
    return 0;
  }
  t->answer.append(data, bytes);
  return bytes;
}
}  // namespace

namespace {
// What keeps `path` from serving as the certificates to trust, or nothing.
std::string CertificateFileProblem(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "the certificate file \"" + path + "\" named for the game service cannot be read";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
    return "the file \"" + path + "\" named for the game service holds no certificate";
  return "";
}

// Picks out the failures that concern certificates; a time-out or a refused connection is not
// among them and reaches only the request's own answer.
bool TrustFailure(CURLcode rc) {
  return rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE || rc == CURLE_SSL_CERTPROBLEM ||
         rc == CURLE_SSL_ISSUER_ERROR || rc == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}
}  // namespace

ServiceClient::ServiceClient(Options options) : options_(std::move(options)) {
  while (!options_.baseUrl.empty() && options_.baseUrl.back() == '/') options_.baseUrl.pop_back();
  if (!options_.caFile.empty()) caProblem_ = CertificateFileProblem(options_.caFile);
  if (!options_.sessionFile.empty()) {
    std::ifstream in(options_.sessionFile);
    std::string line;
    if (in && std::getline(in, line)) RestoreSession(line);
  }
}

ServiceClient::~ServiceClient() {
  if (!multi_) return;  // never asked for anything: libcurl was never loaded
  // Transfers still in flight are dropped without calling their callbacks. Each handle leaves the
  // multi handle before its cleanup, and its header list is freed last because the handle refers
  // to it.
  for (auto& [easy, t] : transfers_) {
    Curl()->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    Curl()->easy_cleanup(static_cast<CURL*>(easy));
    Curl()->slist_free_all(t->headers);
  }
  Curl()->multi_cleanup(static_cast<CURLM*>(multi_));
}

void ServiceClient::StoreSession(const std::string& session) {
  if (options_.sessionFile.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (session.empty()) {
    fs::remove(options_.sessionFile, ec);
    return;
  }
  fs::create_directories(fs::path(options_.sessionFile).parent_path(), ec);
  const std::string temp = options_.sessionFile + ".new";
  // The umask belongs to the whole process, so the old one is put back once the file is written;
  // 0666 less 077 gives 0600.
  const mode_t old = umask(077);  // the file is the player's alone
  {
    std::ofstream out(temp, std::ios::trunc);
    out << session << "\n";
  }
  umask(old);
  fs::rename(temp, options_.sessionFile, ec);
}

void ServiceClient::Report(const std::string& trouble) {
  // Poll repeats a certificate file problem on every call, so only a change from the last trouble
  // is passed on.
  if (trouble == reported_) return;
  reported_ = trouble;
  if (options_.trouble) options_.trouble(trouble);
}

void ServiceClient::Transmit(Request request, AnswerDone done) {
  if (!caProblem_.empty()) {
    // Nothing goes out to a server the game has no way to check.
    Report(caProblem_);
    // Later holds the answer back until Poll, so the callback does not run inside the caller's own
    // request.
    Later([done, why = caProblem_] { done(Answer{0, nlohmann::json(), why}); });
    return;
  }
  if (!multi_ && Curl()) multi_ = Curl()->multi_init();  // libcurl is loaded by the first request
  CURL* easy = multi_ ? Curl()->easy_init() : nullptr;
  if (!easy) {
    if (easy) Curl()->easy_cleanup(easy);
    Later([done] { done(Answer{0, nlohmann::json(), "the request could not be started"}); });
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->cap = options_.maxAnswerBytes;
  const std::string url = options_.baseUrl + request.path;
  Curl()->easy_setopt(easy, CURLOPT_URL, url.c_str());
  Curl()->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  // A redirect is not followed; its 3xx status goes into the answer.
  Curl()->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  Curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) Curl()->easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  Curl()->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  Curl()->easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  Curl()->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl()->easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  Curl()->easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  Curl()->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  Curl()->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  for (const auto& [name, value] : request.headers)
    t->headers = Curl()->slist_append(t->headers, (name + ": " + value).c_str());
  if (!request.body.empty()) {
    // libcurl keeps only a pointer to the POSTFIELDS data, so the body moves into the Transfer
    // first. The URL above is copied and may be a local.
    t->requestBody = std::move(request.body);
    Curl()->easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.c_str());
    Curl()->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->requestBody.size()));
  }
  Curl()->easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  Curl()->multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.emplace(easy, std::move(t));
}

void ServiceClient::Poll() {
  // A certificate file that cannot serve is told at once, not at the first request.
  if (!caProblem_.empty()) Report(caProblem_);
  std::vector<std::function<void()>> answers = TakeLater();
  if (!transfers_.empty()) {
    int running = 0;
    Curl()->multi_perform(static_cast<CURLM*>(multi_), &running);
    // Each round waits at most 100 ms for network activity, then moves the transfers on, until
    // none is running.
    while (options_.lockstep && running > 0) {
      Curl()->multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 100, nullptr);
      Curl()->multi_perform(static_cast<CURLM*>(multi_), &running);
    }
    int left = 0;
    while (CURLMsg* msg = Curl()->multi_info_read(static_cast<CURLM*>(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      // Taken out of the map before the callbacks run, since a callback may start a request and so
      // add to transfers_. The local owner keeps the buffers alive until the handle is cleaned up.
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      // Read before multi_remove_handle, after which the message is no longer valid.
      const CURLcode rc = msg->data.result;
      long status = 0;
      Curl()->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      std::string failure;
      // The size limit is checked first: the abort it causes also sets rc, and would otherwise
      // read as a write error.
      if (t->tooLarge) failure = "the service's answer is larger than allowed";
      else if (rc != CURLE_OK) failure = t->errorText[0] ? t->errorText : Curl()->easy_strerror(rc);
      if (TrustFailure(rc)) Report("the game service at " + options_.baseUrl + " cannot be trusted: " + failure);
      Answer a = MakeAnswer(static_cast<int>(status), t->answer, std::move(failure));
      Curl()->multi_remove_handle(static_cast<CURLM*>(multi_), easy);
      Curl()->easy_cleanup(easy);
      Curl()->slist_free_all(t->headers);
      answers.push_back([done = std::move(t->done), a = std::move(a)] { done(a); });
    }
  }
  // Callbacks run after the transfers are settled; what they start moves on the next poll.
  for (auto& answer : answers) answer();
}

}  // namespace zk::native
