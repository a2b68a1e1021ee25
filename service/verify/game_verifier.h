// The service's verifier: replays each posted run with the game's own headless runtime on a
// small pool of workers, and says whether it reached exactly the score claimed. A run waits in a
// queue of bounded length (a full queue answers at once); each replay has a budget of CPU time
// and a frame limit; the versions of the game it knows are its own and any it is told of.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "service/core/run_verifier.h"
#include "service/verify/run_replay.h"

namespace zk::service {

struct VerifierOptions {
  std::string assetsDir;                 // the game's assets; empty: the ones this build came from
  int workers = 2;                       // replays at once
  int queueLimit = 128;                  // runs waiting for a worker, beyond those being replayed
  double cpuSecondsPerRun = 5;           // a five-minute round takes well under one
  int maxRunMinutes = 15;                // longer runs are refused unplayed
  std::vector<std::string> knownVersions;  // versions of the game besides this build's own
};

// The assets folder this build came from (the default of VerifierOptions::assetsDir).
std::string BuiltInAssetsDir();

class GameRunVerifier : public RunVerifier {
 public:
  // Throws std::runtime_error when the game's assets cannot be read.
  explicit GameRunVerifier(VerifierOptions options);
  ~GameRunVerifier() override;
  GameRunVerifier(const GameRunVerifier&) = delete;
  GameRunVerifier& operator=(const GameRunVerifier&) = delete;

  RunCheck Verify(const ScoreEntry& claimed) override;

  const std::set<std::string>& KnownVersions() const { return versions_; }
  // Runs waiting for a worker now, and being replayed now.
  int Waiting();
  int Replaying();

  // What a worker does with a run that passed the checks: the game's replay; a test may put a
  // replay of its own here before the first run comes.
  using Replay = std::function<ReplayResult(const RunRecord&, engine::InputScript&, const ReplayLimits&)>;
  void SetReplay(Replay replay) { replay_ = std::move(replay); }

 private:
  struct Job;
  void Work();

  VerifierOptions options_;
  RunReplayer replayer_;
  Replay replay_;
  std::set<std::string> versions_;
  ReplayLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> queue_;
  int replaying_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The verifier the server and the embedded service use, or none (with `error`) when the game's
// assets cannot be read.
std::shared_ptr<RunVerifier> MakeGameRunVerifier(const VerifierOptions& options, std::string& error);

}  // namespace zk::service
