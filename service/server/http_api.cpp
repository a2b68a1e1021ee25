// Request parsing and checks, then the service's flows, then a JSON answer.
#include "service/server/http_api.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace zk::service {

namespace {
using nlohmann::json;

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& message) {
  Answer(res, status, json{{"error", message}});
}

bool Reply(httplib::Response& res, const Status& s) {
  if (!s) Fail(res, s.code, s.message);
  return static_cast<bool>(s);
}

const char* DefaultMessage(int status) {
  switch (status) {
    case 400: return "the request is malformed";
    case 404: return "no such address";
    case 405: return "that method is not allowed here";
    case 413: return "the request body is larger than allowed";
    case 414: return "the address is too long";
    case 415: return "request bodies are taken uncompressed only";
    case 429: return "too many requests; wait a moment";
    default: return status >= 500 ? "the service failed" : "the request was refused";
  }
}

// Where the coding of a compressed request body is set aside (see Mount).
constexpr const char* kSetAsideCoding = "Zarnik-Set-Aside-Content-Encoding";
// The path of a request refused for its origin, kept for the request log after it is cleared.
constexpr const char* kRefusedPath = "Zarnik-Refused-Path";

// The JSON object of a request body, or an error answer.
bool ParseBody(const httplib::Request& req, httplib::Response& res, json& out) {
  const auto codings = req.headers.equal_range(kSetAsideCoding);
  if (std::any_of(codings.first, codings.second, [](const auto& h) { return h.second != "identity"; })) {
    Fail(res, 415, "request bodies are taken uncompressed only");
    return false;
  }
  out = json::parse(req.body, nullptr, false);
  if (out.is_discarded()) {
    Fail(res, 400, "the request body is not valid JSON");
    return false;
  }
  if (!out.is_object()) {
    Fail(res, 400, "the request body must be a JSON object");
    return false;
  }
  return true;
}

bool GetString(const json& body, const char* field, std::string& out, httplib::Response& res, bool required = true) {
  auto it = body.find(field);
  if (it == body.end()) {
    if (!required) return true;
    Fail(res, 400, std::string("the field \"") + field + "\" is missing");
    return false;
  }
  if (!it->is_string()) {
    Fail(res, 400, std::string("the field \"") + field + "\" must be a text");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool GetInt(const json& body, const char* field, int& out, httplib::Response& res, bool required = true) {
  auto it = body.find(field);
  if (it == body.end()) {
    if (!required) return true;
    Fail(res, 400, std::string("the field \"") + field + "\" is missing");
    return false;
  }
  if (!it->is_number_integer()) {
    Fail(res, 400, std::string("the field \"") + field + "\" must be a whole number");
    return false;
  }
  const bool isSigned = it->is_number_unsigned() ? false : true;
  const long long v = isSigned ? it->get<long long>() : 0;
  if (!isSigned && it->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
    Fail(res, 400, std::string("the field \"") + field + "\" is out of range");
    return false;
  }
  if (isSigned && (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())) {
    Fail(res, 400, std::string("the field \"") + field + "\" is out of range");
    return false;
  }
  out = isSigned ? static_cast<int>(v) : static_cast<int>(it->get<unsigned long long>());
  return true;
}

bool GetBool(const json& body, const char* field, bool& out, httplib::Response& res) {
  auto it = body.find(field);
  if (it == body.end()) return true;
  if (!it->is_boolean()) {
    Fail(res, 400, std::string("the field \"") + field + "\" must be true or false");
    return false;
  }
  out = it->get<bool>();
  return true;
}

// A query parameter as a small whole number, or the default.
bool QueryInt(const httplib::Request& req, const char* name, int fallback, int& out, httplib::Response& res) {
  out = fallback;
  if (!req.has_param(name)) return true;
  const std::string v = req.get_param_value(name);
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || v.size() > 9 || *end != '\0') {
    Fail(res, 400, std::string("the parameter \"") + name + "\" must be a whole number");
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

std::string BearerOf(const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return h.rfind(prefix, 0) == 0 ? h.substr(prefix.size()) : std::string();
}

// The answer names the page's origin, so that the browser hands it to the page.
void AllowPage(httplib::Response& res, const std::string& origin) {
  if (res.has_header("Access-Control-Allow-Origin")) return;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Vary", "Origin");
}

json ScoreJson(const ScoreRecord& r) {
  return json{{"rank", r.rank}, {"user", r.user}, {"value", r.value}, {"display", r.display}, {"extra", r.extra},
              {"at", r.at}};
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
    while (at < origin.size() && ((origin[at] >= 'a' && origin[at] <= 'z') || (origin[at] >= '0' && origin[at] <= '9') ||
                                  origin[at] == '.' || origin[at] == '-'))
      ++at;
    if (at == hostStart) return false;
  }
  if (at < origin.size() && origin[at] == ':') {
    const std::size_t digits = origin.size() - at - 1;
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

bool HttpApi::OriginAllowed(const std::string& origin) const {
  for (const std::string& allowed : options_.allowedOrigins)
    if (allowed == origin) return true;
  return false;
}

HttpApi::HttpApi(Service& service, HttpOptions options)
    : service_(service),
      options_(options),
      perAccount_(options.requestsPerSecond, options.requestBurst),
      perSignIn_(options.signInsPerSecond, options.signInBurst),
      perAddress_(options.anonymousPerSecond, options.anonymousBurst) {}

void HttpApi::Mount(httplib::Server& server) {
  server.set_payload_max_length(options_.maxBodyBytes);
  // Every answer is one whole JSON document: a Range header is ignored, as a server may, or the
  // library would slice the document (an error's too) and still send it as a whole answer.
  // The request is the server's own, only lent to the handlers as const.
  auto wholeAnswers = [](const httplib::Request& req) { const_cast<httplib::Request&>(req).ranges.clear(); };
  server.set_error_handler([this, wholeAnswers](const httplib::Request& req, httplib::Response& res) {
    wholeAnswers(req);
    const std::string origin = req.get_header_value("Origin");
    if (!origin.empty() && !OriginAllowed(origin)) Fail(res, 403, "this service does not answer pages from that origin");
    if (res.body.empty()) Fail(res, res.status, DefaultMessage(res.status));
    // An allowed page reads the error too (a body too large is refused before any handler).
    if (!origin.empty() && OriginAllowed(origin)) AllowPage(res, origin);
  });
  // Pages in browsers: an allowed origin's requests go on with the origin named in the answer,
  // and its preflights are answered here; any other origin's are refused before they do anything.
  server.set_pre_routing_handler([this, wholeAnswers](const httplib::Request& req, httplib::Response& res) {
    wholeAnswers(req);
    // A compressed body would be unpacked past the body cap. Its coding is set aside, so the
    // body is read as it came (within the cap, leaving the connection where the next request
    // begins) and refused when read.
    auto& headers = const_cast<httplib::Request&>(req).headers;
    for (auto it = headers.find("Content-Encoding"); it != headers.end(); it = headers.find("Content-Encoding")) {
      headers.emplace(kSetAsideCoding, it->second);
      headers.erase(it);
    }
    headers.erase(kRefusedPath);  // only ever set here
    if (!req.has_header("Origin")) return httplib::Server::HandlerResponse::Unhandled;
    const std::string origin = req.get_header_value("Origin");
    if (!OriginAllowed(origin)) {
      // Refused, but its body is still read, so the connection stays in step (a body left
      // unread would be taken for the next request): sent past every route, the request is
      // answered by the error handler.
      headers.emplace(kRefusedPath, req.path);
      const_cast<httplib::Request&>(req).path.clear();
      return httplib::Server::HandlerResponse::Unhandled;
    }
    AllowPage(res, origin);
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
    res.set_header("Access-Control-Max-Age", "600");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Fail(res, 500, "the service failed while answering");
  });
  if (options_.logRequests) {
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      const std::string path = req.path.empty() ? req.get_header_value(kRefusedPath) : req.path;
      std::fprintf(stderr, "zarnik-service: %s %s %d\n", req.method.c_str(), path.c_str(), res.status);
    });
  }

  // Signed-in requests: the session's account, within its budget; otherwise an error answer.
  auto signedIn = [this](const httplib::Request& req, httplib::Response& res, long long& account) {
    std::string user;
    if (!Reply(res, service_.Authenticate(BearerOf(req), account, user))) return false;
    if (!perAccount_.Allow("a" + std::to_string(account))) {
      Fail(res, 429, "too many requests from this account; wait a moment");
      return false;
    }
    return true;
  };

  server.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) { Answer(res, 200, {{"ok", true}}); });

  server.Post("/v1/signin", [this](const httplib::Request& req, httplib::Response& res) {
    json body;
    std::string user, token;
    if (!ParseBody(req, res, body) || !GetString(body, "user", user, res) || !GetString(body, "token", token, res))
      return;
    if (!Reply(res, Service::CheckUserName(user))) return;
    // Budgeted by name, case folded as the accounts are, so guessing a token is slow.
    std::string folded = user;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!perSignIn_.Allow("s" + folded)) return Fail(res, 429, "too many sign-ins for this name; wait a moment");
    SignedIn out;
    const Status s = service_.SignIn(user, token, out);
    if (!Reply(res, s)) return;
    Answer(res, s.code, {{"user", out.user}, {"session", out.session}, {"created", out.created}});
  });

  server.Get("/v1/session", [this](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    std::string user;
    if (!Reply(res, service_.Authenticate(BearerOf(req), account, user))) return;
    Answer(res, 200, {{"user", user}});
  });

  server.Delete("/v1/session", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    if (!signedIn(req, res, account)) return;
    if (Reply(res, service_.SignOut(BearerOf(req)))) Answer(res, 200, json::object());
  });

  server.Get("/v1/trophies", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    if (!signedIn(req, res, account)) return;
    std::vector<TrophyState> list;
    if (!Reply(res, service_.Trophies(account, list))) return;
    json out = json::array();
    for (const TrophyState& t : list)
      out.push_back({{"id", t.id}, {"key", t.key}, {"title", t.title}, {"description", t.description},
                     {"unlocked", t.unlocked}, {"at", t.at}});
    Answer(res, 200, {{"trophies", out}});
  });

  server.Post("/v1/trophies/unlock", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    json body;
    int id = 0;
    if (!signedIn(req, res, account) || !ParseBody(req, res, body) || !GetInt(body, "id", id, res)) return;
    bool isNew = false;
    if (Reply(res, service_.UnlockTrophy(account, id, isNew))) Answer(res, 200, {{"id", id}, {"new", isNew}});
  });

  server.Post("/v1/scores", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    json body;
    int table = 0, value = 0;
    std::string display, extra;
    if (!signedIn(req, res, account) || !ParseBody(req, res, body) || !GetInt(body, "table", table, res, false) ||
        !GetInt(body, "value", value, res) || !GetString(body, "display", display, res) ||
        !GetString(body, "extra", extra, res, false))
      return;
    ScoreRecord best;
    if (Reply(res, service_.AddScore(account, table, value, display, extra, best)))
      Answer(res, 200, {{"rank", best.rank}, {"best", ScoreJson(best)}});
  });

  server.Get("/v1/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
    int table = 0, limit = 10;
    if (!QueryInt(req, "table", 0, table, res) || !QueryInt(req, "limit", 10, limit, res)) return;
    // Open to everyone; a signed-in caller also learns its own rank.
    long long account = 0;
    std::string user;
    const std::string bearer = BearerOf(req);
    if (!bearer.empty() && !Reply(res, service_.Authenticate(bearer, account, user))) return;
    if (account != 0 && !perAccount_.Allow("a" + std::to_string(account)))
      return Fail(res, 429, "too many requests from this account; wait a moment");
    // Without an account, the budget is the caller's address's.
    if (account == 0 && !perAddress_.Allow("p" + req.remote_addr))
      return Fail(res, 429, "too many requests from this address; wait a moment");
    Leaderboard board;
    if (!Reply(res, service_.Board(table, limit, account, board))) return;
    json top = json::array();
    for (const ScoreRecord& r : board.top) top.push_back(ScoreJson(r));
    Answer(res, 200, {{"table", table}, {"top", top}, {"own", board.hasOwn ? ScoreJson(board.own) : json()}});
  });

  server.Put("/v1/data", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    json body;
    std::string key, value;
    bool global = false;
    if (!signedIn(req, res, account) || !ParseBody(req, res, body) || !GetString(body, "key", key, res) ||
        !GetString(body, "value", value, res) || !GetBool(body, "global", global, res))
      return;
    if (Reply(res, service_.SetData(account, key, value, global))) Answer(res, 200, json::object());
  });

  server.Get("/v1/data", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
    long long account = 0;
    if (!signedIn(req, res, account)) return;
    const std::string key = req.get_param_value("key");
    const bool global = req.get_param_value("global") == "1" || req.get_param_value("global") == "true";
    std::string value;
    if (Reply(res, service_.GetData(account, key, global, value))) Answer(res, 200, {{"value", value}});
  });
}

}  // namespace zk::service
