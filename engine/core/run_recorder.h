// The input of the round being played, kept as input-script lines as it is played, so that the
// round can be posted with its score, kept beside the best, and watched again. A round starts
// when a round scene (the score arena, the show) loads; its frames count from that scene's first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/devices.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "platform/score_entry.h"

namespace zk::engine {

// The script lines of one frame: button and key edges, axes when they change (the script keeps
// an axis until it is set again), mouse motion, typed text. `lastAxes` carries the axes over.
std::string ScriptLinesOf(long long frame, const InputFrame& input, std::map<std::string, float>& lastAxes);
// An object's address as an input script names it: quoted when it holds blanks or a comment sign.
std::string ScriptName(const std::string& name);

// The stored values of `keys` as they stand, as a run keeps them (RunRecord::settings): a JSON
// object of those that are set; empty when none is.
std::string RunSettingsOf(const Settings& store, const std::vector<std::string>& keys);
// Checks a run's settings: empty, or a JSON object of ints and texts. False with `error`.
bool CheckRunSettings(const std::string& settings, std::string& error);
// Sets the values of a run's settings into `store`, those of `keys` alone (a run names nothing
// else the round reads); false with `error` when they are malformed (nothing is set then).
bool ApplyRunSettings(const std::string& settings, const std::vector<std::string>& keys, Settings& store,
                      std::string& error);

class RunRecorder {
 public:
  // A round of `scene` begins, with the stored values `settings` (RunSettingsOf); its first
  // frame is the world's frame `firstFrame`.
  void Begin(long long firstFrame, std::string scene, std::uint64_t seed, std::string version,
             std::string settings = {});
  // Outside a round: nothing is recorded until the next Begin.
  void Stop();
  bool Recording() const { return recording_; }
  // The game's input of world frame `frame` (typed text left out when `masked`: a password).
  void Frame(long long frame, const InputFrame& input, bool masked);
  // A line acting on an object in world frame `frame`: "click NAME", "use NAME", "call ...".
  void Action(long long frame, const std::string& command);
  // The run so far, up to and with world frame `frame`; its last line falls in that frame, so a
  // headless replay plays it to its end.
  RunRecord Take(long long frame) const;
  // The frame of the round that world frame `frame` is.
  long long RoundFrame(long long frame) const { return frame - firstFrame_; }

 private:
  bool recording_ = false;
  long long firstFrame_ = 0;
  std::string lines_;
  std::map<std::string, float> lastAxes_;
  RunRecord head_;  // seed, scene, version and settings of the round
};

// What a timeline marks on a run: blows that landed, kills, pickups, trophies, the death.
struct RunMark {
  enum class Kind { Hit, Kill, Pickup, Trophy, Death };
  long long frame = 0;  // of the run, from 0
  Kind kind = Kind::Hit;
};
const char* RunMarkName(RunMark::Kind kind);

// The marks of a run's trace events, in frame order (`firstFrame`: the world frame the run began).
class RunMarks {
 public:
  void Hear(const TraceEvent& event, long long firstFrame);
  const std::vector<RunMark>& Marks() const { return marks_; }

 private:
  std::vector<RunMark> marks_;
};

}  // namespace zk::engine
