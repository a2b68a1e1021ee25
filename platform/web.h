// Web requests: GET of a text or a PNG picture, form POST. They complete in the background;
// a Routine waits for one with WaitForRequest.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets.h"

namespace zk {

namespace engine {
struct WebRequestAccess;
}

class WebRequest {
 public:
  bool IsDone() const { return done_; }
  // Completed with a 2xx answer.
  bool Succeeded() const { return done_ && succeeded_; }
  int StatusCode() const { return status_; }
  // The answer's body (for a picture request: the raw bytes).
  const std::string& Text() const { return body_; }
  // Why it failed (network error, time-out, HTTP status, body too large); empty on success.
  const std::string& Error() const { return error_; }
  // The downloaded picture of a GetTexture request, once done and decoded.
  const TextureRef& Texture() const { return texture_; }

 private:
  // Filled by the engine's web devices (engine::CompleteRequest), never by the game.
  friend struct engine::WebRequestAccess;
  void Complete(bool succeeded, int status, std::string body, std::string error) {
    done_ = true;
    succeeded_ = succeeded;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
  }
  void SetTexture(TextureRef texture) { texture_ = std::move(texture); }

  bool done_ = false;
  bool succeeded_ = false;
  int status_ = 0;
  std::string body_;
  std::string error_;
  TextureRef texture_;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

namespace Web {
std::shared_ptr<WebRequest> Get(std::string_view url);
std::shared_ptr<WebRequest> GetTexture(std::string_view url);
std::shared_ptr<WebRequest> PostForm(std::string_view url, const FormFields& fields);
}  // namespace Web

}  // namespace zk
