// The service's JSON-over-HTTPS interface, mounted on a server. Requests and answers:
//
//   POST   /v1/signin            {"user", "token"}                  -> {"user", "session", "created"}
//   GET    /v1/session                                              -> {"user"}
//   DELETE /v1/session                                              -> {}
//   GET    /v1/trophies                                             -> {"trophies": [{"id", "key", "title",
//                                                                        "description", "unlocked", "at"}]}
//   POST   /v1/trophies/unlock   {"id"}                             -> {"id", "new"}
//   POST   /v1/scores            {"table", "value", "display", "extra", "run"?: {"input", "seed",
//                                 "scene", "version"}}               -> {"rank", "best", "id", "verified",
//                                                                        "verdict", "reason"}
//   GET    /v1/leaderboard?table=0&limit=10&all=1                   -> {"table", "top": [...], "own"}
//   GET    /v1/runs/{id}                                            -> {"id", "user", "value", "display",
//                                                                        "verified", "run"}
//   PUT    /v1/data              {"key", "value", "global"}         -> {}
//   GET    /v1/data?key=K&global=1                                  -> {"value"}
//   GET    /v1/health                                               -> {"ok": true}
//
// A signed-in caller sends "Authorization: Bearer SESSION". Every error is a JSON body
// {"error": "..."} with a fitting status; bodies above the cap (a posted score's own, larger, as
// it carries its run) are refused with 413, compressed
// bodies (a Content-Encoding) with 415. Every answer is whole: a Range header is ignored.
//
// The routes are registered by resource (sessions, trophies, scores, the leaderboard, data),
// each a named handler; those that need a session are wrapped by RequireSession, which hands
// them the caller's account.
//
// Browsers: a page whose origin is one of `allowedOrigins` may call the interface (its
// preflights are answered, and every answer names that origin in
// Access-Control-Allow-Origin); a request carrying any other Origin is refused with 403.
// No cookies are used, so no credentials are ever allowed. Without allowed origins no page
// may call the service; programs that send no Origin (the game's own client) are unaffected.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "service/core/rate_limiter.h"
#include "service/core/service.h"
#include "service/server/metrics.h"
#include "service/server/request_reader.h"
#include "service/server/router.h"

namespace zk::service {

struct HttpOptions {
  std::size_t maxBodyBytes = 16 * 1024;
  // A posted score carries the run that made it: a ten-minute round is about a megabyte.
  std::size_t maxScoreBodyBytes = 2 * 1024 * 1024;
  double requestsPerSecond = 50;   // per account, refilled steadily
  double requestBurst = 100;
  double signInsPerSecond = 1;     // per user name from one network address
  double signInBurst = 10;
  double newAccountsPerSecond = 30.0 / 3600;  // per network address
  double newAccountBurst = 30;
  double anonymousPerSecond = 20;  // per network address, for reads without an account
  double anonymousBurst = 40;
  // The budgets are kept in the storage, one for every server on the database; otherwise in
  // this process.
  bool sharedBudgets = false;
  // One JSON line on stderr per request: its time, method, route, path, status and duration;
  // never a body or a header.
  bool logRequests = false;
  Metrics* metrics = nullptr;      // counted into when given, and served at /metrics
  std::vector<std::string> allowedOrigins;  // "http://localhost:8080": pages that may call it
};

// False (with `error`) unless `origin` is a page's origin as browsers send it: http:// or
// https://, a host and an optional port, nothing after them.
bool CheckOrigin(const std::string& origin, std::string& error);

// Who made a signed-in request.
struct Caller {
  long long account = 0;
  std::string user;
  std::string session;
};

class HttpApi {
 public:
  HttpApi(Service& service, HttpOptions options = {});
  // Answers one whole request: the page's origin, the route, the handler, the error body.
  void Handle(const HttpRequest& req, HttpResponse& res);
  // The answer to a request refused before any handler (too large, malformed): `message`, or
  // the status's own text when empty.
  void Refuse(const HttpRequest& req, int status, const std::string& message, HttpResponse& res);
  const HttpOptions& Options() const { return options_; }
  // What a server mounting the interface reads requests within: the body cap, and the larger
  // one of the route that takes a score with its run.
  RequestLimits Limits() const;
  // Whether a posted score may carry a run, and so wait for its replay: a body that names no
  // "run" (nor escapes a character, as a run's key might be written) holds none.
  static bool MayCarryRun(const HttpRequest& req);

 private:
  using SignedInHandler = void (HttpApi::*)(const Caller&, const HttpRequest&, HttpResponse&);
  using OpenHandler = void (HttpApi::*)(const HttpRequest&, HttpResponse&);
  enum class Budget { kAccount, kNone };
  // The handler runs only for a valid session, within the account's budget (unless kNone).
  Handler RequireSession(SignedInHandler handler, Budget budget = Budget::kAccount);
  Handler Open(OpenHandler handler);

  void RegisterHealthRoutes();
  void RegisterOperatorRoutes();
  void RegisterSessionRoutes();
  void RegisterTrophyRoutes();
  void RegisterScoreRoutes();
  void RegisterLeaderboardRoutes();
  void RegisterRunRoutes();
  void RegisterDataRoutes();

  void Health(const HttpRequest& req, HttpResponse& res);
  void Ready(const HttpRequest& req, HttpResponse& res);
  void ServeMetrics(const HttpRequest& req, HttpResponse& res);
  // The request log's line and the metrics' count of one answered request.
  void Record(const HttpRequest& req, const HttpResponse& res, const std::string& route, double seconds);
  void SignIn(const HttpRequest& req, HttpResponse& res);
  void GetSession(const Caller& caller, const HttpRequest& req, HttpResponse& res);
  void SignOut(const Caller& caller, const HttpRequest& req, HttpResponse& res);
  void ListTrophies(const Caller& caller, const HttpRequest& req, HttpResponse& res);
  void UnlockTrophy(const Caller& caller, const HttpRequest& req, HttpResponse& res);
  void PostScore(const Caller& caller, const HttpRequest& req, HttpResponse& res);
  void ReadLeaderboard(const HttpRequest& req, HttpResponse& res);
  void ReadRun(const HttpRequest& req, HttpResponse& res);
  // The caller of a request that may come signed in or not: account 0 without a session.
  bool OptionalCaller(const HttpRequest& req, Caller& caller, HttpResponse& res);
  void PutData(const Caller& caller, const HttpRequest& req, HttpResponse& res);
  void GetData(const Caller& caller, const HttpRequest& req, HttpResponse& res);

  bool OriginAllowed(const std::string& origin) const;
  // False (with a 429 answer) when the account has spent its budget.
  bool WithinAccountBudget(long long account, HttpResponse& res);

  Service& service_;
  HttpOptions options_;
  Router router_;
  // A request budget: in this process, or the storage's shared one.
  struct Allowance {
    RateLimiter local;
    double perSecond, burst;
    const char* name;  // for the metrics
  };
  bool Spend(Allowance& allowance, const std::string& key);
  Allowance perAccount_;
  Allowance perSignIn_;
  Allowance newAccounts_;
  Allowance perAddress_;
};

}  // namespace zk::service
