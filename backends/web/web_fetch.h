// Web requests through the browser's fetch: GET of a text or a PNG picture and form POST,
// with the error texts of the native client, and exchanges of any method, headers and body
// (the game service's client). Answers arrive between frames and are handed to the game at
// the next poll, on the game thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/devices.h"

struct emscripten_fetch_t;

namespace zk::web {

class WebFetch : public zk::engine::WebDevice {
 public:
  struct Limits {
    unsigned long totalTimeoutMs = 30000;
    std::size_t maxBodyBytes = 8u << 20;
  };
  WebFetch();
  explicit WebFetch(Limits limits);
  ~WebFetch() override;
  void Start(std::shared_ptr<zk::WebRequest> request, Kind kind, const std::string& url,
             const zk::FormFields& form) override;
  void Poll() override;

  // One exchange as the page sends it.
  struct Exchange {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // empty: none
  };
  // What came back: the status (0 when nothing did), the body, and the failure of the
  // exchange itself in the native client's words (empty when an answer came, whatever its
  // status).
  struct Reply {
    int status = 0;
    std::string body;
    std::string error;
  };
  using ReplyDone = std::function<void(const Reply&)>;
  // Starts the exchange; `done` runs once, from Poll.
  void Send(Exchange exchange, ReplyDone done);
  std::size_t InFlight() const { return transfers_.size(); }

  struct Transfer;

 private:
  Limits limits_;
  std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> transfers_;
};

// The form's fields as a urlencoded body: every byte but letters, digits and "-._~" as %XX.
std::string EncodeForm(const zk::FormFields& form);

}  // namespace zk::web
