// A web device for tests without a network: every request gets the answer the test's handler
// gives for its address, delivered at the next poll, as the real devices deliver theirs. A
// picture that is not a PNG fails and a PNG becomes a runtime texture, as on the real devices.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/devices.h"
#include "engine/core/runtime_textures.h"

namespace zk::test {

struct WebAnswer {
  bool succeeded = true;
  int status = 200;
  std::string body;
  std::string error;  // why it failed ("404 Not Found", "Cannot connect to destination host")
};

class ScriptedWeb : public engine::WebDevice {
 public:
  using Handler = std::function<WebAnswer(Kind kind, const std::string& url)>;
  explicit ScriptedWeb(Handler handler) : handler_(std::move(handler)) {}

  void Start(std::shared_ptr<WebRequest> request, Kind kind, const std::string& url, const FormFields&) override {
    ++started;
    pending_.push_back({request, handler_(kind, url), kind});
  }
  void Poll() override {
    std::vector<Pending> due = std::move(pending_);
    pending_.clear();
    for (Pending& p : due) {
      std::shared_ptr<WebRequest> request = p.request.lock();
      if (!request) continue;  // nobody holds it any more
      WebAnswer& a = p.answer;
      if (a.succeeded && p.kind == Kind::Picture) {
        const std::string& b = a.body;
        if (b.size() < 8 || static_cast<unsigned char>(b[0]) != 0x89 || b.compare(1, 3, "PNG") != 0) {
          engine::CompleteRequest(*request, false, a.status, "", "the answer is not a PNG picture");
          continue;
        }
        engine::WebRequestAccess::SetTexture(*request, engine::RuntimeTextures::Add(b));
      }
      engine::CompleteRequest(*request, a.succeeded, a.status, std::move(a.body), a.succeeded ? "" : a.error);
    }
  }
  int started = 0;  // requests asked for

 private:
  struct Pending {
    std::weak_ptr<WebRequest> request;
    WebAnswer answer;
    Kind kind;
  };
  Handler handler_;
  std::vector<Pending> pending_;
};

}  // namespace zk::test
