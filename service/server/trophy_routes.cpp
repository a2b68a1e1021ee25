// Trophies: the catalogue with the caller's unlocks, and unlocking one.
#include "service/server/http_api.h"
#include "service/server/json_answers.h"

namespace zk::service {

// Both handlers go through RequireSession and work on the account in the Caller they receive, not
// on one named in the request.
void HttpApi::RegisterTrophyRoutes() {
  router_.Get("/v1/trophies", RequireSession(&HttpApi::ListTrophies));
  router_.Post("/v1/trophies/unlock", RequireSession(&HttpApi::UnlockTrophy));
}

void HttpApi::ListTrophies(const Caller& caller, const HttpRequest&, HttpResponse& res) {
  std::vector<TrophyState> list;
  // The list is turned into JSON only when Reply returns true for the service's result.
  if (!Reply(res, service_.Trophies(caller.account, list))) return;
  nlohmann::json out = nlohmann::json::array();
  for (const TrophyState& t : list)
    out.push_back({{"id", t.id}, {"key", t.key}, {"title", t.title}, {"description", t.description},
                   {"unlocked", t.unlocked}, {"at", t.at}});
  Answer(res, 200, {{"trophies", out}});
}

void HttpApi::UnlockTrophy(const Caller& caller, const HttpRequest& req, HttpResponse& res) {
  nlohmann::json body;
  int id = 0;
  // The order matters: GetInt looks for "id" only in a body that ParseBody has accepted.
  if (!ParseBody(req, res, body) || !GetInt(body, "id", id, res)) return;
  bool isNew = false;
  if (Reply(res, service_.UnlockTrophy(caller.account, id, isNew))) Answer(res, 200, {{"id", id}, {"new", isNew}});
}

}  // namespace zk::service
