// The game's client of a zarnik-service server: JSON over HTTPS through libcurl's multi
// interface, moved along by Poll once a frame on the game thread (no threads). Every request
// has time limits; a failure or a time-out is a failed answer (no answer for a session check).
// The session token is kept in the data directory, readable by the player only; the game
// token is sent once, at sign-in, and kept nowhere.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/device/async_api.h"

namespace zk::native {

class ServiceClient : public service::AsyncApi {
 public:
  struct Options {
    std::string baseUrl;      // "https://host:port"
    std::string caFile;       // certificates to trust besides the system's; empty for none
    std::string sessionFile;  // where the session token is kept; empty: memory only
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::size_t maxAnswerBytes = 1u << 20;
    // Each Poll waits for the answers in flight (up to the time limits), so that a run with a
    // fixed frame duration gets them on the next frame whatever the machine's speed (the
    // headless runner). Off, Poll never waits.
    bool lockstep = false;
  };
  // False (with `error`) when the address is not an https:// address.
  static bool CheckUrl(const std::string& url, std::string& error);

  explicit ServiceClient(Options options);
  ~ServiceClient() override;
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  void SignIn(const std::string& user, const std::string& token, SignInDone done) override;
  void SignOut() override;
  void CheckSession(SessionDone done) override;
  void UnlockTrophy(int trophyId, Done done) override;
  void AddScore(int value, const std::string& display, int table, const std::string& extra, Done done) override;
  void SetData(const std::string& key, const std::string& value, bool global, Done done) override;
  void Trophies(TrophiesDone done) override;
  void Board(int table, int limit, BoardDone done) override;
  void Poll() override;

  std::size_t InFlight() const { return transfers_.size(); }
  bool HasSession() const { return !session_.empty(); }

  // An answer: the HTTP status (0 when none came), the JSON body (null when it was not
  // JSON), and what went wrong when it did.
  struct Answer {
    int status = 0;
    nlohmann::json body;
    std::string error;
    bool ok() const { return status >= 200 && status < 300 && error.empty(); }
  };
  using AnswerDone = std::function<void(const Answer&)>;
  // Sends one request; `body` null sends none.
  void Send(const std::string& method, const std::string& path, const nlohmann::json& body, AnswerDone done);

  struct Transfer;

 private:
  void KeepSession(const std::string& session);
  Options options_;
  std::string session_;
  void* multi_ = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::function<void()>> due_;
};

}  // namespace zk::native
