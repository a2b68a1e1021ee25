#include "backends/web/web_fetch.h"

#include <cstdio>
#include <cstring>

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include "engine/core/runtime_textures.h"

namespace zk::web {

struct WebFetch::Transfer {
  std::shared_ptr<zk::WebRequest> request;
  Kind kind = Kind::Text;
  std::string postData;
  double started = 0;
  bool finished = false;
};

namespace {

bool LooksLikePng(const std::string& b) {
  return b.size() >= 8 && static_cast<unsigned char>(b[0]) == 0x89 && b.compare(1, 3, "PNG") == 0;
}

void OnFinished(emscripten_fetch_t* fetch) {
  if (auto* t = static_cast<WebFetch::Transfer*>(fetch->userData)) t->finished = true;
}

}  // namespace

std::string EncodeForm(const zk::FormFields& form) {
  auto escape = [](const std::string& in) {
    std::string out;
    for (unsigned char c : in) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out.push_back(static_cast<char>(c));
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  };
  std::string body;
  for (const auto& [k, v] : form) {
    if (!body.empty()) body += '&';
    body += escape(k) + "=" + escape(v);
  }
  return body;
}

WebFetch::WebFetch() = default;
WebFetch::WebFetch(Limits limits) : limits_(limits) {}

WebFetch::~WebFetch() {
  for (auto& [fetch, t] : transfers_) emscripten_fetch_close(fetch);
}

void WebFetch::Start(std::shared_ptr<zk::WebRequest> request, Kind kind, const std::string& url,
                     const zk::FormFields& form) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0 && url.rfind("/", 0) != 0) {
    zk::engine::CompleteRequest(*request, false, 0, "", "Unsupported protocol");
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->kind = kind;
  t->started = emscripten_get_now();

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, kind == Kind::Post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = limits_.totalTimeoutMs;
  attr.onsuccess = OnFinished;
  attr.onerror = OnFinished;
  attr.userData = t.get();
  static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  if (kind == Kind::Post) {
    t->postData = EncodeForm(form);
    attr.requestHeaders = kFormHeaders;
    attr.requestData = t->postData.c_str();
    attr.requestDataSize = t->postData.size();
  }
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (fetch == nullptr) {
    zk::engine::CompleteRequest(*t->request, false, 0, "", "the web device could not start a request");
    return;
  }
  transfers_.emplace(fetch, std::move(t));
}

void WebFetch::Poll() {
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    emscripten_fetch_t* fetch = it->first;
    Transfer& t = *it->second;
    if (!t.finished) {
      ++it;
      continue;
    }
    const int status = fetch->status;
    std::string body = fetch->data && fetch->numBytes > 0 ? std::string(fetch->data, static_cast<std::size_t>(fetch->numBytes))
                                                          : std::string();
    if (body.size() > limits_.maxBodyBytes) {
      zk::engine::CompleteRequest(*t.request, false, status, "", "the answer is larger than allowed");
    } else if (status == 0) {
      const bool timedOut = emscripten_get_now() - t.started >= static_cast<double>(limits_.totalTimeoutMs);
      zk::engine::CompleteRequest(*t.request, false, 0, "",
                          timedOut ? "Operation timed out after " + std::to_string(limits_.totalTimeoutMs) + " milliseconds"
                                   : "Couldn't connect to server");
    } else if (status < 200 || status >= 300) {
      zk::engine::CompleteRequest(*t.request, false, status, std::move(body), "HTTP/1.1 " + std::to_string(status));
    } else if (t.kind == Kind::Picture && !LooksLikePng(body)) {
      zk::engine::CompleteRequest(*t.request, false, status, "", "the answer is not a PNG picture");
    } else {
      // A picture is one the game can draw at once, as on the desktop.
      if (t.kind == Kind::Picture) zk::engine::WebRequestAccess::SetTexture(*t.request, zk::engine::RuntimeTextures::Add(body));
      zk::engine::CompleteRequest(*t.request, true, status, std::move(body), "");
    }
    emscripten_fetch_close(fetch);
    it = transfers_.erase(it);
  }
}

}  // namespace zk::web
