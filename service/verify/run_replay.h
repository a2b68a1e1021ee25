// One run replayed as `zarnik --headless` plays an input script: the same set-up and the same
// frame loop, on the calling thread, with the score the game's Script posts caught on its way to
// the game service. Bounded: a frame limit and a budget of the thread's CPU time, checked
// between frames.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/headless/input_script.h"
#include "service/core/run_verifier.h"
#include "service/core/storage.h"

namespace zk::service {

struct ReplayLimits {
  double cpuSeconds = 5;                 // the thread's CPU time one replay may use
  long long maxFrames = 15LL * 60 * 60;  // the longest run: fifteen minutes at 60 frames a second
  const std::atomic<bool>* cancelled = nullptr;  // set by a caller that stopped waiting
};

// A score as the game's Script posted it during a replay.
struct PostedDuringReplay {
  int table = 0;
  int value = 0;
  std::string display, extra;
  std::string scene;  // the scene loaded when it was posted
};

struct ReplayResult {
  RunCheck check;  // kVerified when the replay ran to its end (the score is then compared)
  std::optional<PostedDuringReplay> posted;  // the last score posted, if any
  long long frames = 0;
  double cpuSeconds = 0;
};

// A run's input read and checked before it waits for a worker: the parsed script, or the
// verdict that refuses it.
struct ReadRun {
  RunCheck check;  // kVerified when the run may be replayed
  std::shared_ptr<engine::InputScript> script;
};

class RunReplayer {
 public:
  // `assetsDir`: the game's assets (its scenes and assets/game.json). Throws std::runtime_error
  // when the game's build data cannot be read there.
  explicit RunReplayer(std::string assetsDir);

  // The game's version (the "version" of assets/game.json).
  const std::string& GameVersion() const { return version_; }
  // The scenes of the game, by name: a run names one of these or is refused.
  const std::set<std::string>& Scenes() const { return scenes_; }

  // Parses the input script and checks it: a scene of the game, within the frame limit, and
  // nothing but what a player does (buttons, keys, axes, the mouse, typing, clicks and uses).
  ReadRun Read(const RunRecord& run, const ReplayLimits& limits) const;
  // Plays a run that Read let through, in its scene with its seed, until the script is over and
  // a score is posted (or the frame limit); thread-safe, each call in a World of its own.
  ReplayResult Play(const RunRecord& run, engine::InputScript& script, const ReplayLimits& limits) const;

 private:
  std::string assetsDir_;
  std::string version_;
  std::set<std::string> scenes_;
};

// The CPU time the calling thread has used, in seconds.
double ThreadCpuSeconds();

}  // namespace zk::service
