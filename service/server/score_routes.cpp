// Scores, the leaderboard and the runs kept with scores: posting a score with its run, reading a
// table's top with the caller's own, fetching the run of a score.
#include <limits>

#include "service/server/http_api.h"
#include "service/server/json_answers.h"

namespace zk::service {

namespace {
nlohmann::json ScoreJson(const ScoreRecord& r) {
  return {{"rank", r.rank},   {"user", r.user}, {"value", r.value},       {"display", r.display},
          {"extra", r.extra}, {"at", r.at},     {"id", r.id},             {"verified", r.verified},
          {"hasRun", r.hasRun}};
}

// The run of a posted score: its fields must be there with their types (what they hold is the
// replay's to judge).
bool ReadRun(const nlohmann::json& body, std::optional<RunRecord>& run, HttpResponse& res) {
  auto it = body.find("run");
  if (it == body.end() || it->is_null()) return true;
  if (!it->is_object()) {
    Fail(res, 400, "the field \"run\" must be an object with \"input\", \"seed\", \"scene\" and \"version\"");
    return false;
  }
  RunRecord r;
  if (!GetString(*it, "input", r.input, res) || !GetString(*it, "scene", r.scene, res) ||
      !GetString(*it, "version", r.version, res))
    return false;
  auto seed = it->find("seed");
  if (seed == it->end() || !seed->is_number_integer() || (!seed->is_number_unsigned() && seed->get<long long>() < 0)) {
    Fail(res, 400, "the field \"seed\" must be a whole number from 0 to " +
                       std::to_string(std::numeric_limits<uint64_t>::max()));
    return false;
  }
  r.seed = seed->get<uint64_t>();
  // Optional: runs from before they carried their settings begin from the defaults.
  if (!GetString(*it, "settings", r.settings, res, false)) return false;
  run = std::move(r);
  return true;
}

// The score a request's body names.
bool ReadScore(const nlohmann::json& body, ScoreEntry& score, HttpResponse& res) {
  return GetInt(body, "table", score.table, res, false) && GetInt(body, "value", score.value, res) &&
         GetString(body, "display", score.display, res) && GetString(body, "extra", score.extra, res, false) &&
         ReadRun(body, score.run, res);
}
}  // namespace

bool HttpApi::MayCarryRun(const HttpRequest& req) {
  return req.body.find("run") != std::string::npos || req.body.find('\\') != std::string::npos;
}

void HttpApi::RegisterScoreRoutes() { router_.Post("/v1/scores", RequireSession(&HttpApi::PostScore)); }

void HttpApi::RegisterLeaderboardRoutes() { router_.Get("/v1/leaderboard", Open(&HttpApi::ReadLeaderboard)); }

void HttpApi::RegisterRunRoutes() { router_.Get("/v1/runs/{id}", Open(&HttpApi::ReadRun)); }

void HttpApi::PostScore(const Caller& caller, const HttpRequest& req, HttpResponse& res) {
  nlohmann::json body;
  ScoreEntry score;
  if (!ParseBody(req, res, body) || !ReadScore(body, score, res)) return;
  ScoreRecord best;
  PostedScore posted;
  if (Reply(res, service_.AddScore(caller.account, score, best, &posted)))
    Answer(res, 200, {{"rank", best.rank},
                      {"best", ScoreJson(best)},
                      {"id", posted.id},
                      {"verified", posted.verdict == RunVerdict::kVerified},
                      {"verdict", VerdictCode(posted.verdict)},
                      {"reason", posted.reason}});
}

bool HttpApi::OptionalCaller(const HttpRequest& req, Caller& caller, HttpResponse& res) {
  caller.session = BearerOf(req);
  if (!caller.session.empty() && !Reply(res, service_.Authenticate(caller.session, caller.account, caller.user)))
    return false;
  if (caller.account != 0 && !WithinAccountBudget(caller.account, res)) return false;
  if (caller.account == 0 && !Spend(perAddress_, "p" + req.remoteAddress)) {
    Reply(res, Status::Error(ErrorKind::kTooManyRequests, "too many requests from this address; wait a moment"));
    return false;
  }
  return true;
}

// Open to everyone; a signed-in caller also learns its own rank and reads on its account's
// budget, anyone else on its address's. Verified scores only, unless `all=1`.
void HttpApi::ReadLeaderboard(const HttpRequest& req, HttpResponse& res) {
  int table = 0, limit = 10, all = 0;
  if (!QueryInt(req, "table", 0, table, res) || !QueryInt(req, "limit", 10, limit, res) ||
      !QueryInt(req, "all", 0, all, res))
    return;
  Caller caller;
  if (!OptionalCaller(req, caller, res)) return;
  Leaderboard board;
  if (!Reply(res, service_.Board(table, limit, caller.account, board, all == 1))) return;
  nlohmann::json top = nlohmann::json::array();
  for (const ScoreRecord& r : board.top) top.push_back(ScoreJson(r));
  Answer(res, 200, {{"table", table}, {"top", top}, {"own", board.hasOwn ? ScoreJson(board.own) : nlohmann::json()}});
}

// A verified score's run is anyone's to watch; an unverified one only its owner's.
void HttpApi::ReadRun(const HttpRequest& req, HttpResponse& res) {
  const std::string idText = req.path.substr(req.path.rfind('/') + 1);
  long long id = 0;
  for (char c : idText) {
    if (c < '0' || c > '9' || idText.size() > 18) return Fail(res, 404, "there is no run " + idText.substr(0, 20));
    id = id * 10 + (c - '0');
  }
  Caller caller;
  if (!OptionalCaller(req, caller, res)) return;
  RunRecord run;
  ScoreRecord score;
  if (!Reply(res, service_.FindRun(id, caller.account, run, score))) return;
  Answer(res, 200, {{"id", score.id},
                    {"user", score.user},
                    {"value", score.value},
                    {"display", score.display},
                    {"verified", score.verified},
                    {"run", {{"input", run.input},
                             {"seed", run.seed},
                             {"scene", run.scene},
                             {"version", run.version},
                             {"settings", run.settings}}}});
}

}  // namespace zk::service
