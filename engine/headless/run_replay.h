// A kept run played again in a world of its own, as it is watched: forward frame by frame, and
// to any frame by playing the run from its start without drawing (a seek). The marks of its
// timeline (hits, kills, pickups, trophies, the death) come from the trace of a first pass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/score_entry.h"

namespace zk::engine {

class RunReplay {
 public:
  // `config` and `devices` as the target gives them (its renderer, sound, video); the run's seed
  // and scene replace the config's, the settings and kept runs start empty in memory, the game
  // service is offline and no round is recorded or kept. Null with `error` for a malformed run.
  static std::unique_ptr<RunReplay> Open(const RunRecord& run, WorldConfig config, Devices devices, double dt,
                                         std::string& error);

  World& GetWorld() { return *world_; }
  // The frame about to be played, from 0.
  long long Frame() const { return frame_; }
  // The frames the run lasts (its last line's frame, and one).
  long long Length() const { return length_; }
  bool AtEnd() const { return frame_ >= length_; }
  const std::vector<RunMark>& Marks() const { return marks_; }

  // Plays one frame, drawn or not (nothing at the end).
  void Step(bool drawn = true);
  // Plays to `frame` (clamped to the run) without drawing: forward from here, or from the start
  // in a new world when it lies behind. Nothing of the way is heard or logged.
  void Seek(long long frame);
  // Whether a seek is going on (sound and log devices keep quiet then).
  bool Seeking() const { return *seeking_; }

 private:
  RunReplay() = default;
  bool Restart(std::string& error);
  void Advance(bool drawn);

  RunRecord run_;
  WorldConfig config_;
  Devices devices_;
  double dt_ = 1.0 / 60.0;
  long long length_ = 0;
  long long frame_ = 0;
  std::vector<RunMark> marks_;
  std::shared_ptr<bool> seeking_ = std::make_shared<bool>(false);
  std::unique_ptr<World> world_;
};

}  // namespace zk::engine
