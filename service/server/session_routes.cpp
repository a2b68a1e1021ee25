// Sessions: signing in (which registers a new name), who a session is, signing out.
#include <cctype>

#include "service/server/http_api.h"
#include "service/server/json_answers.h"

namespace zk::service {

void HttpApi::RegisterSessionRoutes() {
  router_.Post("/v1/signin", Open(&HttpApi::SignIn));
  router_.Get("/v1/session", RequireSession(&HttpApi::GetSession, Budget::kNone));
  router_.Delete("/v1/session", RequireSession(&HttpApi::SignOut));
}

void HttpApi::SignIn(const HttpRequest& req, HttpResponse& res) {
  nlohmann::json body;
  std::string user, token;
  if (!ParseBody(req, res, body) || !GetString(body, "user", user, res) || !GetString(body, "token", token, res))
    return;
  if (!Reply(res, Service::CheckUserName(user))) return;
  // Budgeted by name (case folded as the accounts are) and address together, so guessing a
  // token is slow, and nobody spending that budget elsewhere keeps the name's owner out.
  std::string folded = user;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!Spend(perSignIn_, "s" + folded + " " + req.remoteAddress)) {
    Reply(res, Status::Error(ErrorKind::kTooManyRequests, "too many sign-ins for this name; wait a moment"));
    return;
  }
  SignedIn out;
  const auto mayRegister = [&] { return Spend(newAccounts_, "n" + req.remoteAddress); };
  if (!Reply(res, service_.SignIn(user, token, out, mayRegister))) return;
  Answer(res, out.created ? 201 : 200, {{"user", out.user}, {"session", out.session}, {"created", out.created}});
}

void HttpApi::GetSession(const Caller& caller, const HttpRequest&, HttpResponse& res) {
  Answer(res, 200, {{"user", caller.user}});
}

void HttpApi::SignOut(const Caller& caller, const HttpRequest&, HttpResponse& res) {
  if (Reply(res, service_.SignOut(caller.session))) Answer(res, 200, nlohmann::json::object());
}

}  // namespace zk::service
