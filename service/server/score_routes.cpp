// Scores and the leaderboard: posting a score, reading a table's top with the caller's own.
#include "service/server/http_api.h"
#include "service/server/json_answers.h"

namespace zk::service {

namespace {
nlohmann::json ScoreJson(const ScoreRecord& r) {
  return {{"rank", r.rank}, {"user", r.user}, {"value", r.value}, {"display", r.display}, {"extra", r.extra},
          {"at", r.at}};
}

// The score a request's body names.
bool ReadScore(const nlohmann::json& body, ScoreEntry& score, HttpResponse& res) {
  return GetInt(body, "table", score.table, res, false) && GetInt(body, "value", score.value, res) &&
         GetString(body, "display", score.display, res) && GetString(body, "extra", score.extra, res, false);
}
}  // namespace

void HttpApi::RegisterScoreRoutes() { router_.Post("/v1/scores", RequireSession(&HttpApi::PostScore)); }

void HttpApi::RegisterLeaderboardRoutes() { router_.Get("/v1/leaderboard", Open(&HttpApi::ReadLeaderboard)); }

void HttpApi::PostScore(const Caller& caller, const HttpRequest& req, HttpResponse& res) {
  nlohmann::json body;
  ScoreEntry score;
  if (!ParseBody(req, res, body) || !ReadScore(body, score, res)) return;
  ScoreRecord best;
  if (Reply(res, service_.AddScore(caller.account, score, best)))
    Answer(res, 200, {{"rank", best.rank}, {"best", ScoreJson(best)}});
}

// Open to everyone; a signed-in caller also learns its own rank and reads on its account's
// budget, anyone else on its address's.
void HttpApi::ReadLeaderboard(const HttpRequest& req, HttpResponse& res) {
  int table = 0, limit = 10;
  if (!QueryInt(req, "table", 0, table, res) || !QueryInt(req, "limit", 10, limit, res)) return;
  Caller caller;
  caller.session = BearerOf(req);
  if (!caller.session.empty() && !Reply(res, service_.Authenticate(caller.session, caller.account, caller.user)))
    return;
  if (caller.account != 0 && !WithinAccountBudget(caller.account, res)) return;
  if (caller.account == 0 && !Spend(perAddress_, "p" + req.remoteAddress)) {
    Reply(res, Status::Error(ErrorKind::kTooManyRequests, "too many requests from this address; wait a moment"));
    return;
  }
  Leaderboard board;
  if (!Reply(res, service_.Board(table, limit, caller.account, board))) return;
  nlohmann::json top = nlohmann::json::array();
  for (const ScoreRecord& r : board.top) top.push_back(ScoreJson(r));
  Answer(res, 200, {{"table", table}, {"top", top}, {"own", board.hasOwn ? ScoreJson(board.own) : nlohmann::json()}});
}

}  // namespace zk::service
