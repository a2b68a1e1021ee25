// The game services a run can use, by name, and the one the engine brings itself.
//
//   offline  no account here: the session check answers "no answer", every request fails
//   fail     the service answers after the delay: the session check "no", every request fails
//   succeed  the service answers after the delay: the session check "yes", every request succeeds
//   local    the embedded service (accounts, trophies, score tables in the data directory)
//
// Further services (the embedded one, a configured server's client) plug in here: a factory
// registered under a name is what `--service NAME` starts. Register from a source file that
// is linked as an object (the game's library, an executable's own sources), or by a call
// before the run is prepared.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/devices.h"

namespace zk::engine {

// What a service may need to start: where the run keeps its data, its configured settings.
struct GameServiceContext {
  std::string dataDir;
  std::string assetsDir;
  std::map<std::string, std::string> settings;
  double delay = 0;                                  // seconds before an answer (where it applies)
  std::function<void(const std::string&)> log;       // the run's log
};

// Makes the service, or none with `error` set (a missing database, a bad setting...).
using GameServiceFactory =
    std::function<std::shared_ptr<GameServiceDevice>(const GameServiceContext&, std::string& error)>;

void RegisterGameService(const std::string& name, GameServiceFactory factory);
// The names `MakeGameService` knows, built in and registered.
std::vector<std::string> GameServiceNames();
// The service of that name; none with `error` set when the name is unknown, not part of this
// build, or its factory refused.
std::shared_ptr<GameServiceDevice> MakeGameService(const std::string& name, const GameServiceContext& context,
                                                   std::string& error);

// The engine's own service without a server: it answers every request the same way, on the
// game thread, `delay` seconds of real time after the request (offline: at the next frame).
class CannedGameService : public GameServiceDevice {
 public:
  enum class Mode { Offline, Fail, Succeed };
  explicit CannedGameService(Mode mode, double delay = 0) : mode_(mode), delay_(delay < 0 ? 0 : delay) {}

  void CheckSession(SessionCallback done) override;
  void UnlockTrophy(int trophyId, DoneCallback done) override;
  void AddScore(const ScoreEntry& score, DoneCallback done) override;
  void SetData(const std::string& key, const std::string& value, bool global, DoneCallback done) override;
  void Notify(const std::string&, const TextureRef&) override {}
  void Poll() override;
  Mode GetMode() const { return mode_; }

 private:
  void Answer(std::function<void()> deliver);
  double Now() const;
  Mode mode_;
  double delay_;
  struct Pending {
    double due;
    unsigned long long order;
    std::function<void()> deliver;
  };
  std::vector<Pending> pending_;
  unsigned long long nextOrder_ = 0;
};

}  // namespace zk::engine
