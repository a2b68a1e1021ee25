// The game's view of a service, embedded or remote: every request returns at once and its
// callback runs once, later, from Poll on the game thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/core/service.h"

namespace zk::service {

class AsyncApi {
 public:
  virtual ~AsyncApi() = default;
  using Done = std::function<void(bool ok)>;
  // `message`: the signed-in name on success, else what went wrong, for the sign-in window.
  using SignInDone = std::function<void(bool ok, const std::string& message)>;
  using SessionDone = std::function<void(std::optional<bool>)>;
  using TrophiesDone = std::function<void(bool ok, const std::vector<TrophyState>& list, const std::string& error)>;
  using BoardDone = std::function<void(bool ok, const Leaderboard& board, const std::string& error)>;
  using RunDone = std::function<void(bool ok, const RunRecord& run, const std::string& error)>;

  virtual void SignIn(const std::string& user, const std::string& token, SignInDone done) = 0;
  virtual void SignOut() = 0;
  // Yes once a user has signed in on this device (and the service confirms it); no answer
  // when nobody has, or when the service cannot be reached.
  virtual void CheckSession(SessionDone done) = 0;
  virtual void UnlockTrophy(int trophyId, Done done) = 0;
  virtual void AddScore(const ScoreEntry& score, Done done) = 0;
  virtual void SetData(const std::string& key, const std::string& value, bool global, Done done) = 0;
  virtual void Trophies(TrophiesDone done) = 0;
  virtual void Board(int table, int limit, BoardDone done) = 0;
  // The run of a board's entry (its score's id): anyone's verified run, or the player's own.
  virtual void FetchRun(long long scoreId, RunDone done) = 0;
  virtual void Poll() = 0;
};

}  // namespace zk::service
