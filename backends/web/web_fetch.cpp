/*
 * Runs HTTP exchanges on Emscripten's fetch and hands back their replies from Poll. Start turns a
 * game request into an Exchange and passes it to Send, which starts the fetch and keeps its
 * Transfer in a map. The browser's callback only sets a flag there; Poll later collects the
 * flagged transfers, builds a Reply from each, closes the fetch and then runs the callbacks. For
 * Start's requests that callback judges the status and the content and completes the request.
 */
#include "backends/web/web_fetch.h"

#include <cstdio>

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include "engine/core/runtime_textures.h"

namespace zk::web {

// Owns what a running fetch points to: the fetch's `userData` is this object's address, so it must
// stay in place until the fetch is closed.
struct WebFetch::Transfer {
  ReplyDone done;
  std::string body;
  std::vector<std::string> headerText;  // the strings the header list points into
  std::vector<const char*> headerList;
  double started = 0;
  bool finished = false;
};

namespace {

bool LooksLikePng(const std::string& b) {
  // The cast matters where char is signed: byte 0x89 would then compare as -119. Only the first
  // four bytes are compared, but anything shorter than the eight-byte signature is refused.
  return b.size() >= 8 && static_cast<unsigned char>(b[0]) == 0x89 && b.compare(1, 3, "PNG") == 0;
}

void OnFinished(emscripten_fetch_t* fetch) {
  // Used for success and failure alike; Poll tells them apart by the fetch's status.
  if (auto* t = static_cast<WebFetch::Transfer*>(fetch->userData)) t->finished = true;
}

}  // namespace

std::string EncodeForm(const zk::FormFields& form) {
  auto escape = [](const std::string& in) {
    std::string out;
    // Works on bytes, not characters, so a letter of two UTF-8 bytes becomes two escapes. "a b&c"
    // gives "a%20b%26c": a space is %20, not a plus sign.
    for (unsigned char c : in) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out.push_back(static_cast<char>(c));
      } else {
        // Room for the percent sign, two hex digits and the closing zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  };
  std::string body;
  for (const auto& [k, v] : form) {
    // The body is empty only before the first field, as even an empty name and value leave "="
    // behind.
    if (!body.empty()) body += '&';
    body += escape(k) + "=" + escape(v);
  }
  return body;
}

WebFetch::WebFetch() = default;
WebFetch::WebFetch(Limits limits) : limits_(limits) {}

WebFetch::~WebFetch() {
  // Closing an unfinished fetch can still call OnFinished, so the transfers stay in the map until
  // the loop is over. Their callbacks are not run.
  for (auto& [fetch, t] : transfers_) emscripten_fetch_close(fetch);
}

void WebFetch::Start(std::shared_ptr<zk::WebRequest> request, Kind kind, const std::string& url,
                     const zk::FormFields& form) {
  // `rfind` with position 0 is a prefix test, and it is case-sensitive. "/news.txt" passes as a
  // path on the page's own server; "news.txt" is refused, and its request completes at once
  // without waiting for Poll.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0 && url.rfind("/", 0) != 0) {
    zk::engine::CompleteRequest(*request, false, 0, "", "Unsupported protocol");
    return;
  }
  Exchange exchange;
  exchange.url = url;
  if (kind == Kind::Post) {
    exchange.method = "POST";
    exchange.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    exchange.body = EncodeForm(form);
  }
  // The callback holds a share of the request, keeping it alive until the reply. A failed exchange
  // is sorted out first, then the status, and only a 2xx answer has its content checked.
  Send(std::move(exchange), [request, kind](const Reply& r) {
    if (!r.error.empty()) {
      zk::engine::CompleteRequest(*request, false, r.status, "", r.error);
    } else if (r.status < 200 || r.status >= 300) {
      // The body is kept here, so the game can read what the server said along with an error such
      // as "HTTP/1.1 404".
      zk::engine::CompleteRequest(*request, false, r.status, r.body, "HTTP/1.1 " + std::to_string(r.status));
    } else if (kind == Kind::Picture && !LooksLikePng(r.body)) {
      zk::engine::CompleteRequest(*request, false, r.status, "", "the answer is not a PNG picture");
    } else {
      // A picture is one the game can draw at once, as on the desktop.
      if (kind == Kind::Picture) zk::engine::WebRequestAccess::SetTexture(*request, zk::engine::RuntimeTextures::Add(r.body));
      // Completed last, so a picture's texture is already set when the request reports that it is
      // done.
      zk::engine::CompleteRequest(*request, true, r.status, r.body, "");
    }
  });
}

void WebFetch::Send(Exchange exchange, ReplyDone done) {
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->started = emscripten_get_now();
  t->body = std::move(exchange.body);
  for (const auto& [name, value] : exchange.headers) {
    t->headerText.push_back(name);
    t->headerText.push_back(value);
  }
  // The pointers are taken only after all the strings are in: a growing vector moves its strings
  // and would leave earlier pointers dangling. The list alternates name and value and ends with a
  // null.
  for (const std::string& text : t->headerText) t->headerList.push_back(text.c_str());
  t->headerList.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", exchange.method.c_str());
  // The answer is gathered in memory for Poll to copy, and REPLACE goes to the network without
  // first looking in the browser's stored copies.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = limits_.totalTimeoutMs;
  attr.onsuccess = OnFinished;
  attr.onerror = OnFinished;
  attr.userData = t.get();
  if (!exchange.headers.empty()) attr.requestHeaders = t->headerList.data();
  if (!t->body.empty()) {
    attr.requestData = t->body.c_str();
    attr.requestDataSize = t->body.size();
  }
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, exchange.url.c_str());
  if (fetch == nullptr) {
    t->done(Reply{0, "", "the web device could not start a request"});
    return;
  }
  transfers_.emplace(fetch, std::move(t));
}

void WebFetch::Poll() {
  // The answers are handed out once the finished transfers are settled: a callback may start
  // the next exchange.
  std::vector<std::pair<ReplyDone, Reply>> answers;
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    emscripten_fetch_t* fetch = it->first;
    Transfer& t = *it->second;
    if (!t.finished) {
      ++it;
      continue;
    }
    Reply r;
    r.status = fetch->status;
    // Copied because closing the fetch frees its data.
    if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    // Measured once the answer has arrived whole. With the default limit, 8388608 bytes pass and
    // one more turns the reply into an error that keeps its status.
    if (r.body.size() > limits_.maxBodyBytes) {
      r.body.clear();
      r.error = "the answer is larger than allowed";
    } else if (r.status == 0) {
      // Status 0 alone does not tell a time-out from a failed connection, so the elapsed time
      // decides. With the limit at 30000, a failure after 30004 ms is a time-out and one after
      // 1200 ms is not.
      const bool timedOut = emscripten_get_now() - t.started >= static_cast<double>(limits_.totalTimeoutMs);
      r.error = timedOut ? "Operation timed out after " + std::to_string(limits_.totalTimeoutMs) + " milliseconds"
                         : "Couldn't connect to server";
    }
    answers.emplace_back(std::move(t.done), std::move(r));
    // The fetch is closed while its Transfer still exists; `erase` then frees that and gives the
    // next position.
    emscripten_fetch_close(fetch);
    it = transfers_.erase(it);
  }
  for (auto& [done, reply] : answers) done(reply);
}

}  // namespace zk::web
