// Requests to the service's JSON interface over libcurl multi transfers.
#include "backends/native/service_client.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zk::native {

using nlohmann::json;

// One request in flight, owned by transfers_ under its easy handle. libcurl holds raw pointers
// into it (the write target, the error buffer, the request body), so it must stay at one address
// until the handle is cleaned up; moving the unique_ptr does not move it.
struct ServiceClient::Transfer {
  AnswerDone done;
  // Kept here because libcurl does not copy what CURLOPT_POSTFIELDS points to.
  std::string requestBody;
  std::string answer;
  std::size_t cap = 0;
  bool tooLarge = false;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {0};
};

namespace {
// libcurl's write callback, called for each piece of the answer. Returning less than it was given
// makes libcurl abort the transfer. With a cap of 1048576, 1048000 bytes held and a piece of 1000,
// the sum 1049000 is refused; an answer of exactly the cap passes.
std::size_t OnData(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<ServiceClient::Transfer*>(user);
  const std::size_t bytes = size * n;
  if (t->answer.size() + bytes > t->cap) {
    // Lets Poll tell this abort from other write errors and give its own message.
    t->tooLarge = true;
    return 0;
  }
  t->answer.append(data, bytes);
  return bytes;
}

// Picks the most specific text: the transfer's own failure, then the server's "error" string, then
// the bare status. A 200 whose JSON lacks the expected fields thus reads "the service answered
// 200".
std::string ErrorOf(const ServiceClient::Answer& a) {
  if (!a.error.empty()) return a.error;
  if (a.body.is_object() && a.body.contains("error") && a.body["error"].is_string())
    return a.body["error"].get<std::string>();
  return "the service answered " + std::to_string(a.status);
}

// A field missing from the object becomes 0 or an empty text.
service::ScoreRecord ScoreOf(const json& j) {
  service::ScoreRecord r;
  r.rank = j.value("rank", 0LL);
  r.user = j.value("user", std::string());
  r.value = j.value("value", 0);
  r.display = j.value("display", std::string());
  r.extra = j.value("extra", std::string());
  r.at = j.value("at", 0LL);
  return r;
}
}  // namespace

bool ServiceClient::CheckUrl(const std::string& url, std::string& error) {
  if (url.rfind("https://", 0) != 0 || url.size() <= 8) {
    error = "the service address must begin with https:// (got \"" + url + "\")";
    return false;
  }
  return true;
}

ServiceClient::ServiceClient(Options options) : options_(std::move(options)) {
  while (!options_.baseUrl.empty() && options_.baseUrl.back() == '/') options_.baseUrl.pop_back();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  if (!options_.sessionFile.empty()) {
    std::ifstream in(options_.sessionFile);
    std::string line;
    // A session token is 64 characters, the same test SignIn makes; a line of any other length
    // counts as no session.
    if (in && std::getline(in, line) && line.size() == 64) session_ = line;
  }
}

ServiceClient::~ServiceClient() {
  for (auto& [easy, t] : transfers_) {
    // Each handle leaves the multi handle before it is cleaned up, and its header list is freed
    // last because the handle refers to it. Callbacks still waiting are dropped without being
    // called.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    curl_slist_free_all(t->headers);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Sets the session in memory first, then on disk; an empty session removes the file. The
// filesystem calls report through ec instead of throwing, so if they fail the session still holds
// for this run.
void ServiceClient::KeepSession(const std::string& session) {
  session_ = session;
  if (options_.sessionFile.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (session.empty()) {
    fs::remove(options_.sessionFile, ec);
    return;
  }
  fs::create_directories(fs::path(options_.sessionFile).parent_path(), ec);
  // Written beside the target and renamed over it, so that a reader finds the old file or the new
  // one, not half a token.
  const std::string temp = options_.sessionFile + ".new";
  // A new file's usual 0666 becomes 0600 under this mask. The mask belongs to the whole process,
  // so it is put back as soon as the file is written.
  const mode_t old = umask(077);  // the file is the player's alone
  {
    std::ofstream out(temp, std::ios::trunc);
    out << session << "\n";
  }
  umask(old);
  fs::rename(temp, options_.sessionFile, ec);
}

// Builds the transfer and queues it; the network work is done by Poll. The callback is not run
// from here, even on failure.
void ServiceClient::Send(const std::string& method, const std::string& path, const json& body, AnswerDone done) {
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    // Goes through due_ so that the caller hears of the failure from the next Poll, as it would of
    // any other answer.
    due_.push_back([done] { done(Answer{0, json(), "the request could not be started"}); });
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->cap = options_.maxAnswerBytes;
  const std::string url = options_.baseUrl + path;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  // A redirect is not followed: its 3xx status comes back as the answer, for which ok() is false.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  // Replaces only the method's name; whether a body is sent depends on CURLOPT_POSTFIELDS below.
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  t->headers = curl_slist_append(t->headers, "Accept: application/json");
  if (!session_.empty()) t->headers = curl_slist_append(t->headers, ("Authorization: Bearer " + session_).c_str());
  if (!body.is_null()) {
    t->requestBody = body.dump();
    t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->requestBody.size()));
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.emplace(easy, std::move(t));
}

void ServiceClient::Poll() {
  std::vector<std::function<void()>> answers;
  // Taken out before anything runs: a callback may call Send or CheckSession, which can add to
  // due_ while the loop at the end walks its own list.
  answers.swap(due_);
  if (!transfers_.empty()) {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    // Each wait lasts at most 100 ms before the transfers are moved again; the loop ends when none
    // is running, which the requests' time limits guarantee.
    while (options_.lockstep && running > 0) {
      curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 100, nullptr);
      curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      // Read before the handle is removed below, since that invalidates msg.
      const CURLcode rc = msg->data.result;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      Answer a;
      a.status = static_cast<int>(status);
      if (t->tooLarge) a.error = "the service's answer is larger than allowed";
      else if (rc != CURLE_OK) a.error = t->errorText[0] ? t->errorText : curl_easy_strerror(rc);
      else a.body = json::parse(t->answer, nullptr, false);
      // parse gives a discarded value instead of throwing. An empty body counts as not JSON too,
      // so ok() needs a JSON body even with a 2xx status. The status is kept beside the error.
      if (a.error.empty() && a.body.is_discarded()) {
        a.body = json();
        a.error = "the service's answer is not JSON";
      }
      curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
      curl_easy_cleanup(easy);
      curl_slist_free_all(t->headers);
      // The closure owns the callback and the answer, because the transfer is freed at the end of
      // this pass.
      answers.push_back([done = std::move(t->done), a = std::move(a)] { done(a); });
    }
  }
  // Callbacks run after the transfers are settled; what they start moves on the next poll.
  for (auto& answer : answers) answer();
}

void ServiceClient::SignIn(const std::string& user, const std::string& token, SignInDone done) {
  Send("POST", "/v1/signin", json{{"user", user}, {"token", token}}, [this, done](const Answer& a) {
    if (a.ok() && a.body.is_object() && a.body.value("session", std::string()).size() == 64) {
      // Kept before done is called, so that requests started there already carry the new token.
      KeepSession(a.body["session"].get<std::string>());
      done(true, a.body.value("user", std::string()));
    } else {
      done(false, ErrorOf(a));
    }
  });
}

void ServiceClient::SignOut() {
  if (session_.empty()) return;
  // Send copies the token into its header, so it must come before the session is cleared. The
  // local session ends whatever the server answers.
  Send("DELETE", "/v1/session", json(), [](const Answer&) {});
  KeepSession("");
}

void ServiceClient::CheckSession(SessionDone done) {
  if (session_.empty()) {
    // Answered on the next Poll, so done does not run inside this call.
    due_.push_back([done] { done(std::nullopt); });
    return;
  }
  Send("GET", "/v1/session", json(), [this, done](const Answer& a) {
    if (a.ok()) return done(true);
    // Only 401 drops the token. A time-out (status 0) or a 500 also answers nullopt but keeps it
    // for a later check.
    if (a.status == 401) KeepSession("");  // the server has forgotten it: sign in again
    done(std::nullopt);
  });
}

void ServiceClient::UnlockTrophy(int trophyId, Done done) {
  Send("POST", "/v1/trophies/unlock", json{{"id", trophyId}}, [done](const Answer& a) { done(a.ok()); });
}

void ServiceClient::AddScore(int value, const std::string& display, int table, const std::string& extra, Done done) {
  Send("POST", "/v1/scores", json{{"table", table}, {"value", value}, {"display", display}, {"extra", extra}},
       [done](const Answer& a) { done(a.ok()); });
}

void ServiceClient::SetData(const std::string& key, const std::string& value, bool global, Done done) {
  Send("PUT", "/v1/data", json{{"key", key}, {"value", value}, {"global", global}},
       [done](const Answer& a) { done(a.ok()); });
}

void ServiceClient::Trophies(TrophiesDone done) {
  Send("GET", "/v1/trophies", json(), [done](const Answer& a) {
    std::vector<service::TrophyState> list;
    if (!a.ok() || !a.body.is_object() || !a.body.contains("trophies") || !a.body["trophies"].is_array())
      return done(false, list, ErrorOf(a));
    for (const json& t : a.body["trophies"]) {
      // An entry that is not an object is skipped; the rest of the list still counts.
      if (!t.is_object()) continue;
      list.push_back({t.value("id", 0), t.value("key", std::string()), t.value("title", std::string()),
                      t.value("description", std::string()), t.value("unlocked", false), t.value("at", 0LL)});
    }
    done(true, list, "");
  });
}

void ServiceClient::Board(int table, int limit, BoardDone done) {
  Send("GET", "/v1/leaderboard?table=" + std::to_string(table) + "&limit=" + std::to_string(limit), json(),
       [done](const Answer& a) {
         service::Leaderboard board;
         if (!a.ok() || !a.body.is_object() || !a.body.contains("top") || !a.body["top"].is_array())
           return done(false, board, ErrorOf(a));
         for (const json& r : a.body["top"])
           if (r.is_object()) board.top.push_back(ScoreOf(r));
         // The player's own row is optional: without it the answer still succeeds, with the top
         // rows alone.
         if (a.body.contains("own") && a.body["own"].is_object()) {
           board.hasOwn = true;
           board.own = ScoreOf(a.body["own"]);
         }
         done(true, board, "");
       });
}

}  // namespace zk::native
