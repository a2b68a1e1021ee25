// The service's requests carried by libcurl multi transfers.
#include "backends/desktop/service_client.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace zk::native {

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
  if (t->answer.size() + bytes > t->cap) {
    t->tooLarge = true;
    return 0;
  }
  t->answer.append(data, bytes);
  return bytes;
}
}  // namespace

ServiceClient::ServiceClient(Options options) : options_(std::move(options)) {
  while (!options_.baseUrl.empty() && options_.baseUrl.back() == '/') options_.baseUrl.pop_back();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  if (!options_.sessionFile.empty()) {
    std::ifstream in(options_.sessionFile);
    std::string line;
    if (in && std::getline(in, line)) RestoreSession(line);
  }
}

ServiceClient::~ServiceClient() {
  for (auto& [easy, t] : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    curl_slist_free_all(t->headers);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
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
  const mode_t old = umask(077);  // the file is the player's alone
  {
    std::ofstream out(temp, std::ios::trunc);
    out << session << "\n";
  }
  umask(old);
  fs::rename(temp, options_.sessionFile, ec);
}

void ServiceClient::Transmit(Request request, AnswerDone done) {
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    Later([done] { done(Answer{0, nlohmann::json(), "the request could not be started"}); });
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->cap = options_.maxAnswerBytes;
  const std::string url = options_.baseUrl + request.path;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  for (const auto& [name, value] : request.headers)
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  if (!request.body.empty()) {
    t->requestBody = std::move(request.body);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->requestBody.size()));
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.emplace(easy, std::move(t));
}

void ServiceClient::Poll() {
  std::vector<std::function<void()>> answers = TakeLater();
  if (!transfers_.empty()) {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    while (options_.lockstep && running > 0) {
      curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 100, nullptr);
      curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      const CURLcode rc = msg->data.result;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      std::string failure;
      if (t->tooLarge) failure = "the service's answer is larger than allowed";
      else if (rc != CURLE_OK) failure = t->errorText[0] ? t->errorText : curl_easy_strerror(rc);
      Answer a = MakeAnswer(static_cast<int>(status), t->answer, std::move(failure));
      curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
      curl_easy_cleanup(easy);
      curl_slist_free_all(t->headers);
      answers.push_back([done = std::move(t->done), a = std::move(a)] { done(a); });
    }
  }
  // Callbacks run after the transfers are settled; what they start moves on the next poll.
  for (auto& answer : answers) answer();
}

}  // namespace zk::native
