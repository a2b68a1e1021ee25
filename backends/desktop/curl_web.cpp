// libcurl multi transfers, moved along by Poll.
#include "backends/desktop/curl_web.h"

#include <curl/curl.h>

#include "backends/desktop/curl_library.h"

#include <cstdlib>
#include <vector>

#include "engine/core/runtime_textures.h"

namespace zk::native {

// Carries web requests out through libcurl without blocking the game: Start builds an easy handle
// and a Transfer for a request and hands the handle to the shared multi handle, and Poll moves the
// transfers on, collects the finished ones and passes them to Finish, which completes the request.
// While a transfer runs, transfers_ maps its easy handle to its Transfer, where OnData gathers the
// answer. libcurl holds raw pointers into that Transfer, so a handle has to be cleaned up before
// its Transfer is destroyed. Failures inside Start complete the request at once, without an entry
// in transfers_.
struct CurlWeb::Transfer {
  std::weak_ptr<WebRequest> request;  // the asker owns it; gone means nobody waits any more
  Kind kind = Kind::Text;
  bool fromHttps = false;
  std::string body;
  // libcurl keeps a pointer to these bytes instead of a copy, so they must stay unchanged from
  // Start until the handle is cleaned up.
  std::string postData;
  std::size_t cap = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {0};
};

namespace {
std::size_t OnData(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<CurlWeb::Transfer*>(user);
  const std::size_t bytes = size * n;
  // A body of exactly cap bytes still passes: with cap 8388608 and 8388600 held, 8 more are kept
  // and 9 more end the transfer. The flag lets Finish tell this case from other write errors.
  if (t->body.size() + bytes > t->cap) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

bool IsPng(const std::string& b) {
  // The cast matters where char is signed: 0x89 would then read as -119 and never equal 137.
  return b.size() >= 8 && static_cast<unsigned char>(b[0]) == 0x89 && b.compare(1, 3, "PNG") == 0;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Sets every option; the first refusal is reported by its option number.
class Options {
 public:
  explicit Options(CURL* easy) : easy_(easy) {}
  template <class V>
  void Set(CURLoption option, V value) {
    // Once an option is refused the rest are skipped, so Failed gives the first refusal and 0
    // means none. The value goes on to a variadic function with its own type, which is why numbers
    // must arrive as long (1L, not 1).
    if (failed_) return;
    if (Curl()->easy_setopt(easy_, option, value) != CURLE_OK) failed_ = static_cast<int>(option);
  }
  int Failed() const { return failed_; }

 private:
  CURL* easy_;
  int failed_ = 0;
};
}  // namespace

std::string CurlWeb::StatusText(int status) {
  struct Reason {
    int status;
    const char* text;
  };
  static const Reason reasons[] = {
      {400, "Bad Request"},       {401, "Unauthorized"},        {403, "Forbidden"},
      {404, "Not Found"},         {405, "Method Not Allowed"},  {408, "Request Timeout"},
      {410, "Gone"},              {429, "Too Many Requests"},   {500, "Internal Server Error"},
      {501, "Not Implemented"},   {502, "Bad Gateway"},         {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  for (const Reason& r : reasons)
    if (r.status == status) return std::to_string(status) + " " + r.text;
  return std::to_string(status) + " HTTP error";
}

// libcurl reports a refused redirect and a refused first address with the same code, so fromHttps
// picks the wording. Codes with no case of their own fall back to detail, the text libcurl left in
// the error buffer, and to its general text for the code when that is null or empty.
std::string CurlWeb::FailureText(int curlCode, const char* detail, bool fromHttps) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return fromHttps ? "Redirect away from https refused" : "Only http and https addresses are fetched";
    case CURLE_URL_MALFORMAT:
      return "Malformed address";
    case CURLE_TOO_MANY_REDIRECTS:
      return "Redirect limit reached";
    case CURLE_FILESIZE_EXCEEDED:
      return "the answer is larger than allowed";
    default:
      break;
  }
  if (detail && *detail) return detail;
  return Curl()->easy_strerror(static_cast<CURLcode>(curlCode));
}

CurlWeb::CurlWeb() : CurlWeb([] {
  Limits l;
  if (const char* ca = std::getenv("ZARNIK_CA_FILE"); ca && *ca) l.caFile = ca;
  return l;
}()) {}

CurlWeb::CurlWeb(Limits limits) : limits_(std::move(limits)) {}

CurlWeb::~CurlWeb() {
  if (!multi_) return;  // never asked for anything: libcurl was never loaded
  for (auto& [easy, t] : transfers_) {
    Curl()->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    Curl()->easy_cleanup(static_cast<CURL*>(easy));
  }
  Curl()->multi_cleanup(static_cast<CURLM*>(multi_));
}

// Without libcurl multi_ stays null and the next Start tries again. An entry in transfers_
// therefore implies a multi handle, on which Poll relies.
bool CurlWeb::Ready() {
  if (!multi_ && Curl()) multi_ = Curl()->multi_init();
  return multi_ != nullptr;
}

void CurlWeb::Start(std::shared_ptr<WebRequest> request, Kind kind, const std::string& url,
                    const FormFields& form) {
  CURL* easy = Ready() ? Curl()->easy_init() : nullptr;
  if (!easy) {
    engine::CompleteRequest(*request, false, 0, "", "the web device could not start a request");
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->kind = kind;
  t->fromHttps = StartsWith(Lower(url), "https://");
  t->cap = limits_.maxBodyBytes;

  if (kind == Kind::Post) {
    for (const auto& [k, v] : form) {
      // Escaping keeps separators inside a value from splitting the form: a = "x y" and b = "1&2"
      // become a=x%20y&b=1%262. The results are libcurl's memory and go back through its own free.
      char* ek = Curl()->easy_escape(easy, k.c_str(), static_cast<int>(k.size()));
      char* ev = Curl()->easy_escape(easy, v.c_str(), static_cast<int>(v.size()));
      if (!ek || !ev) {
        Curl()->free(ek);
        Curl()->free(ev);
        Curl()->easy_cleanup(easy);
        engine::CompleteRequest(*request, false, 0, "", "the web device could not encode the form");
        return;
      }
      if (!t->postData.empty()) t->postData += '&';
      t->postData += std::string(ek) + "=" + ev;
      Curl()->free(ek);
      Curl()->free(ev);
    }
  }

  Options o(easy);
  o.Set(CURLOPT_URL, url.c_str());
  o.Set(CURLOPT_PROTOCOLS_STR, "http,https");
  // Once on https, stay on it: a redirect to plain http is refused.
  o.Set(CURLOPT_REDIR_PROTOCOLS_STR, t->fromHttps ? "https" : "http,https");
  o.Set(CURLOPT_FOLLOWLOCATION, 1L);
  o.Set(CURLOPT_MAXREDIRS, 5L);
  o.Set(CURLOPT_SSL_VERIFYPEER, 1L);
  o.Set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits_.caFile.empty()) o.Set(CURLOPT_CAINFO, limits_.caFile.c_str());
  o.Set(CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  o.Set(CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  o.Set(CURLOPT_NOSIGNAL, 1L);
  o.Set(CURLOPT_WRITEFUNCTION, OnData);
  o.Set(CURLOPT_WRITEDATA, t.get());
  o.Set(CURLOPT_ERRORBUFFER, t->errorText);
  // Refuses an answer whose announced length is over the cap before its body is read; OnData
  // covers one that announces none.
  o.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  if (kind == Kind::Post) {
    o.Set(CURLOPT_POSTFIELDS, t->postData.c_str());
    o.Set(CURLOPT_POSTFIELDSIZE, static_cast<long>(t->postData.size()));
  }
  if (o.Failed()) {
    Curl()->easy_cleanup(easy);
    engine::CompleteRequest(*request, false, 0, "", "the web device refused request option " + std::to_string(o.Failed()));
    return;
  }
  if (Curl()->multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    Curl()->easy_cleanup(easy);
    engine::CompleteRequest(*request, false, 0, "", "the web device could not start a request");
    return;
  }
  transfers_.emplace(easy, std::move(t));
}

void CurlWeb::Finish(void* handle, Transfer& t, int curlCode) {
  CURL* easy = static_cast<CURL*>(handle);
  std::shared_ptr<WebRequest> request = t.request.lock();
  if (!request) return;
  long status = 0;
  Curl()->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  const int code = static_cast<int>(status);
  // The size test comes before the general one because OnData's stop reaches here as a plain write
  // error, whose text would not mention the size.
  if (t.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
    engine::CompleteRequest(*request, false, code, "", "the answer is larger than allowed");
  } else if (curlCode != CURLE_OK) {
    engine::CompleteRequest(*request, false, code, "", FailureText(curlCode, t.errorText, t.fromHttps));
  } else if (status < 200 || status >= 300) {
    // An HTTP error still hands over the body, unlike the other failures, with a text such as 404
    // Not Found.
    engine::CompleteRequest(*request, false, code, std::move(t.body), StatusText(code));
  } else if (t.kind == Kind::Picture) {
    if (!IsPng(t.body)) {
      engine::CompleteRequest(*request, false, code, "", "the answer is not a PNG picture");
      return;
    }
    engine::WebRequestAccess::SetTexture(*request, engine::RuntimeTextures::Add(t.body));
    engine::CompleteRequest(*request, true, code, std::move(t.body), "");
  } else {
    engine::CompleteRequest(*request, true, code, std::move(t.body), "");
  }
}

void CurlWeb::Poll() {
  if (transfers_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  // Requests nobody holds any more are not worth finishing.
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (it->second->request.expired()) {
      Curl()->multi_remove_handle(multi, static_cast<CURL*>(it->first));
      Curl()->easy_cleanup(static_cast<CURL*>(it->first));
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
  if (transfers_.empty()) return;
  int running = 0;
  Curl()->multi_perform(multi, &running);
  int left = 0;
  // Results are copied out first, because a message's pointer is no longer valid once its handle
  // is removed.
  std::vector<std::pair<CURL*, CURLcode>> done;
  while (CURLMsg* msg = Curl()->multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, msg->data.result);
  }
  for (auto [easy, rc] : done) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) continue;
    // The handle goes before the asker hears of it, so nothing it starts meets a stale entry.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    // The easy handle stays open until after Finish, which reads the status from it; t outlives
    // the cleanup because it holds the error buffer.
    Finish(easy, *t, rc);
    Curl()->multi_remove_handle(multi, easy);
    Curl()->easy_cleanup(easy);
  }
}

}  // namespace zk::native
