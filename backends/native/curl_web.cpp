// libcurl multi transfers, moved along by Poll.
#include "backends/native/curl_web.h"

#include <curl/curl.h>

namespace zk::native {

// Runs web requests side by side on one curl multi handle without blocking the caller. Start
// configures an easy handle and files it in transfers_ with its Transfer, which owns the buffers
// libcurl writes to and reads from. Poll advances the transfers, completes the request of each
// finished one and then frees its handle. Nothing moves between polls, so Poll has to be called
// regularly.
struct CurlWeb::Transfer {
  std::shared_ptr<WebRequest> request;
  Kind kind = Kind::Text;
  std::string body;
  std::string postData;
  std::size_t cap = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {0};
};

namespace {
// libcurl calls this for each piece of the body, and a return other than the byte count aborts the
// transfer. A body of exactly `cap` bytes passes; one byte more is refused before it is stored.
std::size_t OnData(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<CurlWeb::Transfer*>(user);
  const std::size_t bytes = size * n;
  if (t->body.size() + bytes > t->cap) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

bool IsPng(const std::string& b) {
  // Without the cast, a signed char would hold 0x89 as -119 and never equal 137.
  return b.size() >= 8 && static_cast<unsigned char>(b[0]) == 0x89 && b.compare(1, 3, "PNG") == 0;
}
}  // namespace

CurlWeb::CurlWeb() : CurlWeb(Limits{}) {}

CurlWeb::CurlWeb(Limits limits) : limits_(limits) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

CurlWeb::~CurlWeb() {
  // Easy handles leave the multi handle before either is cleaned up, the order libcurl asks for.
  for (auto& [easy, t] : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlWeb::Start(std::shared_ptr<WebRequest> request, Kind kind, const std::string& url,
                    const FormFields& form) {
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    // Completed at once, so that whoever waits on the request sees a failure instead of waiting
    // forever.
    engine::CompleteRequest(*request, false, 0, "", "the web device could not start a request");
    if (easy) curl_easy_cleanup(easy);
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->kind = kind;
  t->cap = limits_.maxBodyBytes;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  // The raw pointer stays good after the move into transfers_, because the Transfer itself lives
  // on the heap.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  // Refuses a body whose announced size is too big; OnData catches one that comes without a
  // length.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  if (kind == Kind::Post) {
    for (const auto& [k, v] : form) {
      // Names and values are escaped separately, so an '&' or '=' inside them can't be read as a
      // separator: "a b" with "1&2" becomes "a%20b=1%262".
      char* ek = curl_easy_escape(easy, k.c_str(), static_cast<int>(k.size()));
      char* ev = curl_easy_escape(easy, v.c_str(), static_cast<int>(v.size()));
      if (!t->postData.empty()) t->postData += '&';
      t->postData += std::string(ek ? ek : "") + "=" + (ev ? ev : "");
      curl_free(ek);
      curl_free(ev);
    }
    // libcurl does not copy these bytes, so postData must stay unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postData.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->postData.size()));
  }
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.emplace(easy, std::move(t));
}

void CurlWeb::Poll() {
  if (transfers_.empty()) return;
  int running = 0;
  // Does what can be done now without waiting for the network.
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) continue;
    Transfer& t = *it->second;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // The message is no longer valid once the handle is removed from the multi handle.
    const CURLcode rc = msg->data.result;  // read before the handle goes
    // Checked first, because an abort by OnData would otherwise be reported as a plain write
    // error.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      engine::CompleteRequest(*t.request, false, static_cast<int>(status), "", "the answer is larger than allowed");
    } else if (rc != CURLE_OK) {
      std::string why = t.errorText[0] ? t.errorText : curl_easy_strerror(rc);
      engine::CompleteRequest(*t.request, false, static_cast<int>(status), "", why);
    } else if (status < 200 || status >= 300) {
      // The body is passed on with the failure, so the caller can still read the server's answer.
      engine::CompleteRequest(*t.request, false, static_cast<int>(status), t.body, "HTTP/1.1 " + std::to_string(status));
    } else if (t.kind == Kind::Picture && !IsPng(t.body)) {
      engine::CompleteRequest(*t.request, false, static_cast<int>(status), "", "the answer is not a PNG picture");
    } else {
      engine::CompleteRequest(*t.request, true, static_cast<int>(status), std::move(t.body), "");
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    curl_easy_cleanup(easy);
    // Last, since the easy handle points into this Transfer until it is cleaned up.
    transfers_.erase(it);
  }
}

}  // namespace zk::native
