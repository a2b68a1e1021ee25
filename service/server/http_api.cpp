// The interface's edge: a page's origin, the route and its handler, error bodies, the request
// log; the routes themselves are registered by resource in the *_routes.cpp files.
#include "service/server/http_api.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "service/server/http_errors.h"
#include "service/server/json_answers.h"

namespace zk::service {

using nlohmann::json;

namespace {
// The answer names the page's origin, so that the browser hands it to the page.
void AllowPage(HttpResponse& res, const std::string& origin) {
  if (res.HasHeader("Access-Control-Allow-Origin")) return;
  res.SetHeader("Access-Control-Allow-Origin", origin);
  // The answer differs by origin, so a cache must not hand the one made for one page to another.
  res.SetHeader("Vary", "Origin");
}
}  // namespace

bool CheckOrigin(const std::string& origin, std::string& error) {
  error = "an origin is http:// or https://, a host in small letters and an optional port, such as "
          "http://localhost:8080 (got \"" + origin + "\")";
  std::size_t at = 0;
  if (origin.rfind("http://", 0) == 0) at = 7;
  else if (origin.rfind("https://", 0) == 0) at = 8;
  else return false;
  const std::size_t hostStart = at;
  if (at < origin.size() && origin[at] == '[') {  // an IPv6 address
    const std::size_t close = origin.find(']', at);
    if (close == std::string::npos || close == at + 1) return false;
    for (std::size_t i = at + 1; i < close; ++i) {
      const char c = origin[i];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.')) return false;
    }
    at = close + 1;
  } else {
    // Capital letters stop the walk, because OriginAllowed compares byte for byte and browsers
    // send the host in small letters.
    while (at < origin.size() && ((origin[at] >= 'a' && origin[at] <= 'z') || (origin[at] >= '0' && origin[at] <= '9') ||
                                  origin[at] == '.' || origin[at] == '-'))
      ++at;
    if (at == hostStart) return false;
  }
  if (at < origin.size() && origin[at] == ':') {
    const std::size_t digits = origin.size() - at - 1;
    // Five digits at most keep the number within 99999, so atoi below cannot overflow.
    if (digits == 0 || digits > 5) return false;
    for (std::size_t i = at + 1; i < origin.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(origin[i]))) return false;
    if (std::atoi(origin.c_str() + at + 1) > 65535) return false;
    at = origin.size();
  }
  if (at != origin.size()) return false;
  error.clear();
  return true;
}

// An exact comparison, with no wildcards and no default ports filled in; an empty list allows no
// page.
bool HttpApi::OriginAllowed(const std::string& origin) const {
  for (const std::string& allowed : options_.allowedOrigins)
    if (allowed == origin) return true;
  return false;
}

// Each budget takes its rate and burst twice: once for the limiter in this process, and once as
// plain numbers that Spend passes to the storage when budgets are shared.
HttpApi::HttpApi(Service& service, HttpOptions options)
    : service_(service),
      options_(options),
      perAccount_{{options.requestsPerSecond, options.requestBurst}, options.requestsPerSecond, options.requestBurst,
                  "account"},
      perSignIn_{{options.signInsPerSecond, options.signInBurst}, options.signInsPerSecond, options.signInBurst,
                 "sign-in"},
      newAccounts_{{options.newAccountsPerSecond, options.newAccountBurst}, options.newAccountsPerSecond,
                   options.newAccountBurst, "new-account"},
      perAddress_{{options.anonymousPerSecond, options.anonymousBurst}, options.anonymousPerSecond,
                  options.anonymousBurst, "address"} {
  RegisterHealthRoutes();
  RegisterOperatorRoutes();
  RegisterSessionRoutes();
  RegisterTrophyRoutes();
  RegisterScoreRoutes();
  RegisterLeaderboardRoutes();
  RegisterRunRoutes();
  RegisterDataRoutes();
}

// The returned handler keeps `this`, and so do the routes stored in router_: the object must stay
// where it is for as long as requests are served, and a copy's routes would still call the
// original.
Handler HttpApi::Open(OpenHandler handler) {
  return [this, handler](const HttpRequest& req, HttpResponse& res) { (this->*handler)(req, res); };
}

// The session is checked first because the budget is kept per account, which is known only after
// Authenticate has filled it in. The handler runs last, and either check can end the request
// before it.
Handler HttpApi::RequireSession(SignedInHandler handler, Budget budget) {
  return [this, handler, budget](const HttpRequest& req, HttpResponse& res) {
    Caller caller;
    caller.session = BearerOf(req);
    if (!Reply(res, service_.Authenticate(caller.session, caller.account, caller.user))) return;
    if (budget == Budget::kAccount && !WithinAccountBudget(caller.account, res)) return;
    (this->*handler)(caller, req, res);
  };
}

// Takes one request from the budget of `key`, in this process or in the storage, and counts a
// refusal under the allowance's name if metrics are kept.
bool HttpApi::Spend(Allowance& allowance, const std::string& key) {
  bool allowed = true;
  if (!options_.sharedBudgets) {
    allowed = allowance.local.Allow(key);
  } else {
    try {
      // The storage is given the key but not the allowance's name, so keys of different budgets
      // must differ by themselves.
      allowed = service_.GetStorage().SpendBudget(key, allowance.perSecond, allowance.burst);
    } catch (const std::exception&) {
      allowed = true;  // the request itself will meet the failing database and say so
    }
  }
  if (!allowed && options_.metrics) options_.metrics->CountRefusal(allowance.name);
  return allowed;
}

bool HttpApi::WithinAccountBudget(long long account, HttpResponse& res) {
  // The letter sets account keys apart from other kinds: account 42 spends from "a42".
  if (Spend(perAccount_, "a" + std::to_string(account))) return true;
  Reply(res, Status::Error(ErrorKind::kTooManyRequests, "too many requests from this account; wait a moment"));
  return false;
}

RequestLimits HttpApi::Limits() const {
  RequestLimits limits;
  limits.maxBodyBytes = options_.maxBodyBytes;
  // This method and path must stay the same as those of the score route, or posted runs fall under
  // the smaller cap.
  limits.largerBodies.push_back({"POST", "/v1/scores", options_.maxScoreBodyBytes});
  return limits;
}

void HttpApi::RegisterHealthRoutes() { router_.Get("/v1/health", Open(&HttpApi::Health)); }

void HttpApi::Health(const HttpRequest&, HttpResponse& res) { Answer(res, 200, {{"ok", true}}); }

void HttpApi::RegisterOperatorRoutes() {
  router_.Get("/v1/ready", Open(&HttpApi::Ready));
  // The route exists only when metrics are given, which is why ServeMetrics uses the pointer
  // without a check.
  if (options_.metrics) router_.Get("/metrics", Open(&HttpApi::ServeMetrics));
}

// Ready to take players: the database answers and has this build's schema.
void HttpApi::Ready(const HttpRequest&, HttpResponse& res) {
  Storage& storage = service_.GetStorage();
  if (!storage.Reachable()) return Fail(res, 503, "the database cannot be reached");
  int version = 0;
  // The database can go away between the check above and this query, so a throw here gives the
  // same 503.
  try {
    version = storage.SchemaVersion();
  } catch (const std::exception&) {
    return Fail(res, 503, "the database cannot be reached");
  }
  // A newer schema is refused as well as an older one.
  if (version != kSchemaVersion) return Fail(res, 503, "the database's schema is not this service's");
  Answer(res, 200, {{"ready", true}, {"schema", version}});
}

void HttpApi::ServeMetrics(const HttpRequest&, HttpResponse& res) {
  res.status = 200;
  res.SetContent(options_.metrics->Render(), "text/plain; version=0.0.4");
}

void HttpApi::Record(const HttpRequest& req, const HttpResponse& res, const std::string& route, double seconds) {
  // Counted under the route's pattern and not the path asked for, so that ids in paths do not each
  // start a count of their own.
  if (options_.metrics) options_.metrics->CountRequest(route, res.status, seconds);
  if (!options_.logRequests) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  // The _r form fills a local struct; plain gmtime shares one buffer among threads, and requests
  // may be logged from several at once.
  gmtime_r(&t, &utc);
  char stamp[96];
  const long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
  // The method and path come from the client, so both are cut to bound the line's length. A cut at
  // 200 bytes may split a UTF-8 character, which the dump below replaces. Durations are kept to
  // the microsecond: 0.0123456 s becomes 12346 and then 12.346 ms.
  const json line = {{"time", stamp},
                     {"method", req.method.substr(0, 16)},
                     {"route", route},
                     {"path", req.path.substr(0, 200)},
                     {"status", res.status},
                     {"ms", std::round(seconds * 1e6) / 1e3}};
  // Whatever a request's path holds, the line stays one line of valid JSON.
  std::fprintf(stderr, "%s\n", line.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
}

// Decides on the origin first, then the route, then the handler, and passes through Record at the
// end whichever branch was taken. Refused origins, preflights and unknown paths are recorded as
// "other".
void HttpApi::Handle(const HttpRequest& req, HttpResponse& res) {
  const auto start = std::chrono::steady_clock::now();
  std::string route = "other";
  // Pages in browsers: an allowed origin's requests go on with the origin named in the answer,
  // and its preflights are answered here; any other origin's are refused before they do anything.
  const bool fromPage = req.HasHeader("Origin");
  const std::string origin = req.Header("Origin");
  if (fromPage && !OriginAllowed(origin)) {
    Fail(res, 403, "this service does not answer pages from that origin");
  } else if (fromPage && req.method == "OPTIONS") {
    // Preflights are answered for any path without asking the router or a session, since browsers
    // send them without the Authorization header.
    AllowPage(res, origin);
    res.status = 204;
    res.SetHeader("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
    res.SetHeader("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
    // The browser may reuse this preflight's answer for 600 seconds, so a change to the allowed
    // methods or headers can take that long to reach a page.
    res.SetHeader("Access-Control-Max-Age", "600");
  } else {
    // Named before the route is looked up, so it does not depend on what the handler does.
    if (fromPage) AllowPage(res, origin);
    const Handler* handler = nullptr;
    std::string matched;
    // `handler` is set for use only when the result is kFound; the other two cases leave just a
    // status behind.
    switch (router_.Find(req.method, req.path, handler, &matched)) {
      case Router::Match::kNoPath: res.status = 404; break;
      case Router::Match::kNoMethod: res.status = 405; break;
      case Router::Match::kFound:
        route = matched;  // "/v1/runs/{id}", whichever id was asked
        try {
          (*handler)(req, res);
        } catch (const std::exception&) {
          Fail(res, 500, "the service failed while answering");
        }
        break;
    }
    // Gives a text to the bare 404 and 405 from above, and to any handler that set an error status
    // without a body.
    if (res.status >= 400 && res.body.empty()) Fail(res, res.status, DefaultMessage(res.status));
  }
  Record(req, res, route, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Stands in for Handle when the request never got as far as a route. A page from an unlisted
// origin gets the 403 in place of the real reason.
void HttpApi::Refuse(const HttpRequest& req, int status, const std::string& message, HttpResponse& res) {
  const bool fromPage = req.HasHeader("Origin");
  const std::string origin = req.Header("Origin");
  if (fromPage && !OriginAllowed(origin)) {
    Fail(res, 403, "this service does not answer pages from that origin");
  } else {
    Fail(res, status, message.empty() ? DefaultMessage(status) : message);
    // An allowed page reads the error too (a body too large is refused before any handler).
    if (fromPage) AllowPage(res, origin);
  }
  // No handler ran, so there is no route to name and no time to report.
  Record(req, res, "other", 0);
}

}  // namespace zk::service
