// The game's client of a zarnik-service server on the page: the service's requests
// (service/device/remote_api.h) carried by the page's fetch (web_fetch.h), their answers handed
// out from Poll on the game thread. The session token is kept in the page's storage under a
// key named after the service's address, so that a token only ever goes to the server that
// gave it; it is never logged or shown.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "backends/web/web_fetch.h"
#include "engine/core/game_service_factory.h"
#include "service/device/remote_api.h"

namespace zk::web {

class WebServiceClient : public service::RemoteApi {
 public:
  struct Options {
    std::string baseUrl;  // "https://host:port"
    unsigned long totalTimeoutMs = 10000;
    std::size_t maxAnswerBytes = 1u << 20;
  };
  explicit WebServiceClient(Options options);

  void Poll() override;
  std::size_t InFlight() const { return fetch_.InFlight(); }
  // The page's storage key of the session token for the service at `baseUrl`.
  static std::string SessionKey(const std::string& baseUrl);

 protected:
  void Transmit(Request request, AnswerDone done) override;
  void StoreSession(const std::string& session) override;

 private:
  Options options_;
  WebFetch fetch_;
  bool toldUnreachable_ = false;  // the page has said once that the service does not answer
};

// The page's game service: the server's client when the page's "?service=" or the setting
// "serviceUrl" names one (service/device/service_address.h), else offline.
std::shared_ptr<engine::GameServiceDevice> MakePageService(const engine::GameServiceContext& context,
                                                           std::string& error);

}  // namespace zk::web
