// The game service's test double (tests only; the game runs on the engine's own services).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/devices.h"

namespace zk::test {

// The game service's test double: a test sets the answers, every callback runs once, on the
// game thread, after `delayFrames` polls. By default it behaves like a player without an
// account: the session check gets no answer and every request fails.
class FakeGameService : public engine::GameServiceDevice {
 public:
  enum class Session { Yes, No, NoValue, Never };
  Session session = Session::NoValue;
  bool succeed = false;               // the answer to trophy, score and data requests
  std::deque<bool> answers;           // if not empty, per-request answers taken in order
  int delayFrames = 1;                // polls before an answer is delivered

  struct Request {
    std::string kind;                 // "session", "trophy", "score", "data"
    int id = 0;                       // trophy id or score value
    std::string text, extra;          // score display text and extra text, or data key/value
    int table = 0;
    std::optional<RunRecord> run;     // the run a score came with
  };
  std::vector<Request> requests;
  struct Notice {
    std::string text;
    TextureRef icon;
  };
  std::vector<Notice> notices;
  int windowsShown = 0;
  std::vector<std::string> windows;   // "sign in", "trophies", "leaderboards", as opened

  void CheckSession(SessionCallback done) override;
  void UnlockTrophy(int trophyId, DoneCallback done) override;
  void AddScore(const ScoreEntry& score, DoneCallback done) override;
  void SetData(const std::string& key, const std::string& value, bool global, DoneCallback done) override;
  void Notify(const std::string& text, const TextureRef& icon) override { notices.push_back({text, icon}); }
  void ShowSignIn() override { Opened("sign in"); }
  void ShowTrophies() override { Opened("trophies"); }
  void ShowLeaderboards() override { Opened("leaderboards"); }
  void Poll() override;
  int Count(const std::string& kind) const;

 private:
  void Opened(const char* window) {
    ++windowsShown;
    windows.push_back(window);
  }
  bool NextAnswer();
  struct Pending {
    int due;
    std::function<void()> deliver;
  };
  std::vector<Pending> pending_;
  int polls_ = 0;
};

}  // namespace zk::test

namespace zk::engine {
using FakeGameService = zk::test::FakeGameService;  // the name tests have always used
}  // namespace zk::engine
