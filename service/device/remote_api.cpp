// The service's JSON interface as the game uses it: each operation's request, and what its
// answer means (a failure's text for the windows, the lists they show).
#include "service/device/remote_api.h"

namespace zk::service {

using nlohmann::json;

namespace {

// Takes the most specific text there is: the transport or parse failure, then the body's "error"
// string, then the bare status. A 200 whose body lacks the expected list and has no "error"
// therefore reads "the service answered 200".
std::string ErrorOf(const RemoteApi::Answer& a) {
  if (!a.error.empty()) return a.error;
  if (a.body.is_object() && a.body.contains("error") && a.body["error"].is_string())
    return a.body["error"].get<std::string>();
  return "the service answered " + std::to_string(a.status);
}

// Missing keys take the defaults given here. value() throws on anything but an object, so callers
// check is_object() first.
ScoreRecord ScoreOf(const json& j) {
  ScoreRecord r;
  r.rank = j.value("rank", 0LL);
  r.user = j.value("user", std::string());
  r.value = j.value("value", 0);
  r.display = j.value("display", std::string());
  r.extra = j.value("extra", std::string());
  r.at = j.value("at", 0LL);
  r.id = j.value("id", 0LL);
  r.verified = j.value("verified", false);
  r.hasRun = j.value("hasRun", false);
  return r;
}

}  // namespace

bool RemoteApi::CheckUrl(const std::string& url, std::string& error) {
  if (url.rfind("https://", 0) != 0 || url.size() <= 8) {
    error = "the service address must begin with https:// (got \"" + url + "\")";
    return false;
  }
  return true;
}

RemoteApi::Answer RemoteApi::MakeAnswer(int status, const std::string& text, std::string transportError) {
  Answer a;
  a.status = status;
  a.error = std::move(transportError);
  // The false turns parse exceptions off and yields a discarded value instead, which is replaced
  // by null below. The text is not parsed at all after a transport failure.
  if (a.error.empty()) a.body = json::parse(text, nullptr, false);
  if (a.error.empty() && a.body.is_discarded()) {
    a.body = json();
    // Setting the error makes ok() false even for a 2xx status, so a 204 with an empty body counts
    // as a failure. The status itself is kept, so a 401 with an HTML page still reads as 401 in
    // CheckSession.
    a.error = "the service's answer is not JSON";
  }
  return a;
}

void RemoteApi::RestoreSession(const std::string& kept) {
  // Length is the whole test; a string of any other length leaves session_ as it was.
  if (kept.size() == 64) session_ = kept;
}

std::vector<std::function<void()>> RemoteApi::TakeLater() {
  std::vector<std::function<void()>> out;
  // due_ is empty again before any answer runs, so an answer that calls Later queues for the next
  // round.
  out.swap(due_);
  return out;
}

// Changes the token in memory and on the device together, so the two do not drift apart; an empty
// string clears both.
void RemoteApi::KeepSession(const std::string& session) {
  session_ = session;
  StoreSession(session);
}

void RemoteApi::Send(const std::string& method, const std::string& path, const json& body, AnswerDone done) {
  Request request;
  request.method = method;
  request.path = path;
  request.headers.emplace_back("Accept", "application/json");
  // The header is built at the moment of sending, so a request carries the session held then,
  // whatever happens to it later.
  if (!session_.empty()) request.headers.emplace_back("Authorization", "Bearer " + session_);
  // A null body means neither a body nor a Content-Type header.
  if (!body.is_null()) {
    request.body = body.dump();
    request.headers.emplace_back("Content-Type", "application/json");
  }
  Transmit(std::move(request), std::move(done));
}

void RemoteApi::SignIn(const std::string& user, const std::string& token, SignInDone done) {
  Send("POST", "/v1/signin", json{{"user", user}, {"token", token}}, [this, done](const Answer& a) {
    // Requires the same 64 characters as RestoreSession, so a token accepted now is also accepted
    // when it is restored at the next start.
    if (a.ok() && a.body.is_object() && a.body.value("session", std::string()).size() == 64) {
      KeepSession(a.body["session"].get<std::string>());
      done(true, a.body.value("user", std::string()));
    } else {
      done(false, ErrorOf(a));
    }
  });
}

void RemoteApi::SignOut() {
  if (session_.empty()) return;
  // Must come before KeepSession, which clears the token this request needs. The answer is
  // ignored: the device is signed out whether or not the server heard.
  Send("DELETE", "/v1/session", json(), [](const Answer&) {});
  KeepSession("");
}

void RemoteApi::CheckSession(SessionDone done) {
  if (session_.empty()) {
    // Goes through Later so that done runs from a poll here too, not inside the caller's own call.
    Later([done] { done(std::nullopt); });
    return;
  }
  Send("GET", "/v1/session", json(), [this, done](const Answer& a) {
    // Only a 401 drops the token. A 503, or status 0 when no answer came, also gives an empty
    // answer but keeps the session for the next check.
    if (a.ok()) return done(true);
    if (a.status == 401) KeepSession("");  // the server has forgotten it: sign in again
    done(std::nullopt);
  });
}

void RemoteApi::UnlockTrophy(int trophyId, Done done) {
  Send("POST", "/v1/trophies/unlock", json{{"id", trophyId}}, [done](const Answer& a) { done(a.ok()); });
}

void RemoteApi::AddScore(const ScoreEntry& score, Done done) {
  json body{{"table", score.table}, {"value", score.value}, {"display", score.display}, {"extra", score.extra}};
  // A score without a run sends no "run" key at all.
  if (score.run)
    body["run"] = json{{"input", score.run->input}, {"seed", score.run->seed}, {"scene", score.run->scene},
                       {"version", score.run->version}};
  // The stored values the round began with; a run without them begins from the defaults.
  if (score.run && !score.run->settings.empty()) body["run"]["settings"] = score.run->settings;
  Send("POST", "/v1/scores", body, [done](const Answer& a) { done(a.ok()); });
}

void RemoteApi::FetchRun(long long scoreId, RunDone done) {
  Send("GET", "/v1/runs/" + std::to_string(scoreId), json(), [done](const Answer& a) {
    RunRecord run;
    // The pointer reaches into the answer, which is only borrowed for this callback, so the fields
    // are copied out below. The contains() test has to precede the const operator[], which may not
    // be used with a missing key.
    const json* r = a.ok() && a.body.is_object() && a.body.contains("run") ? &a.body["run"] : nullptr;
    // The input and the scene are required; version, seed and settings fall back to empty or 0.
    if (!r || !r->is_object() || !r->contains("input") || !(*r)["input"].is_string() || !r->contains("scene") ||
        !(*r)["scene"].is_string())
      return done(false, run, a.ok() ? "the service's answer holds no run" : ErrorOf(a));
    run.input = (*r)["input"].get<std::string>();
    run.scene = (*r)["scene"].get<std::string>();
    run.version = r->value("version", std::string());
    // A negative, fractional or quoted seed becomes 0; an unsigned one keeps its full 64 bits.
    run.seed = r->contains("seed") && (*r)["seed"].is_number_unsigned() ? (*r)["seed"].get<std::uint64_t>() : 0;
    run.settings = r->contains("settings") && (*r)["settings"].is_string() ? (*r)["settings"].get<std::string>() : "";
    done(true, run, "");
  });
}

void RemoteApi::SetData(const std::string& key, const std::string& value, bool global, Done done) {
  Send("PUT", "/v1/data", json{{"key", key}, {"value", value}, {"global", global}},
       [done](const Answer& a) { done(a.ok()); });
}

void RemoteApi::Trophies(TrophiesDone done) {
  Send("GET", "/v1/trophies", json(), [done](const Answer& a) {
    std::vector<TrophyState> list;
    if (!a.ok() || !a.body.is_object() || !a.body.contains("trophies") || !a.body["trophies"].is_array())
      return done(false, list, ErrorOf(a));
    for (const json& t : a.body["trophies"]) {
      // A malformed entry is skipped so that the rest of the list still shows.
      if (!t.is_object()) continue;
      list.push_back({t.value("id", 0), t.value("key", std::string()), t.value("title", std::string()),
                      t.value("description", std::string()), t.value("unlocked", false), t.value("at", 0LL)});
    }
    done(true, list, "");
  });
}

void RemoteApi::Board(int table, int limit, BoardDone done) {
  Send("GET", "/v1/leaderboard?table=" + std::to_string(table) + "&limit=" + std::to_string(limit), json(),
       [done](const Answer& a) {
         Leaderboard board;
         // "top" is required, though it may be an empty array; "own" is optional.
         if (!a.ok() || !a.body.is_object() || !a.body.contains("top") || !a.body["top"].is_array())
           return done(false, board, ErrorOf(a));
         for (const json& r : a.body["top"])
           if (r.is_object()) board.top.push_back(ScoreOf(r));
         if (a.body.contains("own") && a.body["own"].is_object()) {
           // Tells a player's real entry from the default one that own holds otherwise.
           board.hasOwn = true;
           board.own = ScoreOf(a.body["own"]);
         }
         done(true, board, "");
       });
}

}  // namespace zk::service
