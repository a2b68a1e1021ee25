// The game's client of a zarnik-service server, whatever carries its requests: the requests
// and answers of the JSON interface (service/server/http_api.h), the session token, and what
// each answer means for the game. A transport (libcurl natively, the browser's fetch on the
// page) sends the requests and hands their answers back from Poll on the game thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/device/async_api.h"

namespace zk::service {

class RemoteApi : public AsyncApi {
 public:
  // False (with `error`) when the address is not an https:// address.
  static bool CheckUrl(const std::string& url, std::string& error);

  // An answer: the HTTP status (0 when none came), the JSON body (null when it was not
  // JSON), and what went wrong when it did.
  struct Answer {
    int status = 0;
    nlohmann::json body;
    std::string error;
    bool ok() const { return status >= 200 && status < 300 && error.empty(); }
  };
  using AnswerDone = std::function<void(const Answer&)>;
  // What came back made an answer: the status, the body as it came, and the transport's own
  // failure (empty when the exchange itself went through, whatever its status).
  static Answer MakeAnswer(int status, const std::string& text, std::string transportError);

  // One request as a transport sends it: the path below the service's address, the headers
  // (the session's among them once signed in) and the body (empty: none).
  struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
  };

  void SignIn(const std::string& user, const std::string& token, SignInDone done) override;
  void SignOut() override;
  void CheckSession(SessionDone done) override;
  void UnlockTrophy(int trophyId, Done done) override;
  void AddScore(const ScoreEntry& score, Done done) override;
  void FetchRun(long long scoreId, RunDone done) override;
  void SetData(const std::string& key, const std::string& value, bool global, Done done) override;
  void Trophies(TrophiesDone done) override;
  void Board(int table, int limit, BoardDone done) override;

  bool HasSession() const { return !session_.empty(); }
  // Sends one request; `body` null sends none.
  void Send(const std::string& method, const std::string& path, const nlohmann::json& body, AnswerDone done);

 protected:
  // Hands one request to the transport; `done` runs once, from Poll.
  virtual void Transmit(Request request, AnswerDone done) = 0;
  // Keeps the session token where the device keeps it; empty forgets it.
  virtual void StoreSession(const std::string& session) = 0;
  // At start: the token the device kept, taken when it looks like one.
  void RestoreSession(const std::string& kept);
  // An answer given without a request, run at the next poll.
  void Later(std::function<void()> answer) { due_.push_back(std::move(answer)); }
  // The answers given without a request since the last poll, for the transport's Poll to run.
  std::vector<std::function<void()>> TakeLater();

 private:
  void KeepSession(const std::string& session);
  std::string session_;
  std::vector<std::function<void()>> due_;
};

}  // namespace zk::service
