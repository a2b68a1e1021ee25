// Web requests through the browser's fetch: GET of a text or a PNG picture and form POST,
// with the error texts of the native client. Answers arrive between frames and are handed to
// the game at the next poll, on the game thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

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

  struct Transfer;

 private:
  Limits limits_;
  std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> transfers_;
};

// The form's fields as a urlencoded body: every byte but letters, digits and "-._~" as %XX.
std::string EncodeForm(const zk::FormFields& form);

}  // namespace zk::web
