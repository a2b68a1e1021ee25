// The service's JSON-over-HTTPS interface, mounted on a server. Requests and answers:
//
//   POST   /v1/signin            {"user", "token"}                  -> {"user", "session", "created"}
//   GET    /v1/session                                              -> {"user"}
//   DELETE /v1/session                                              -> {}
//   GET    /v1/trophies                                             -> {"trophies": [{"id", "key", "title",
//                                                                        "description", "unlocked", "at"}]}
//   POST   /v1/trophies/unlock   {"id"}                             -> {"id", "new"}
//   POST   /v1/scores            {"table", "value", "display", "extra"} -> {"rank", "best"}
//   GET    /v1/leaderboard?table=0&limit=10                         -> {"table", "top": [...], "own"}
//   PUT    /v1/data              {"key", "value", "global"}         -> {}
//   GET    /v1/data?key=K&global=1                                  -> {"value"}
//   GET    /v1/health                                               -> {"ok": true}
//
// A signed-in caller sends "Authorization: Bearer SESSION". Every error is a JSON body
// {"error": "..."} with a fitting status; bodies above the cap are refused with 413, compressed
// bodies (a Content-Encoding) with 415. Every answer is whole: a Range header is ignored.
#pragma once

#include <cstddef>

#include "service/core/rate_limiter.h"
#include "service/core/service.h"

namespace httplib {
class Server;
}

namespace zk::service {

struct HttpOptions {
  std::size_t maxBodyBytes = 16 * 1024;
  double requestsPerSecond = 50;   // per account, refilled steadily
  double requestBurst = 100;
  double signInsPerSecond = 1;     // per user name
  double signInBurst = 10;
  bool logRequests = false;        // method, path and status only: never a body or a header
};

class HttpApi {
 public:
  HttpApi(Service& service, HttpOptions options = {});
  void Mount(httplib::Server& server);

 private:
  Service& service_;
  HttpOptions options_;
  RateLimiter perAccount_;
  RateLimiter perSignIn_;
};

}  // namespace zk::service
