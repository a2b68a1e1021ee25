// A prop that shows an animation state: when its animator enters `State` it may play a sound and
// show an object, and while the state plays the object glides from where it stood to its
// resting place moved by `Offset` and turned by `Turn`. Doors slide open and shut this way, the
// robot's stand rises and falls, the lift's doors part. Several StateCue components on one
// object give one cue per state.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class StateCue : public Script {
  ZK_SCRIPT(StateCue)
 public:
  // Per-scene.
  Ref<Animator> Source;     // the animator whose state is shown
  std::string State;        // the state this cue belongs to
  Vec3 Offset{0};           // local units from the resting place
  Vec3 Turn{0};             // degrees from the resting angles
  float Seconds = 1;        // game time to reach the pose; 0 jumps there
  bool Pose = true;         // false: only the sound and the object, the object is not moved
  Ref<AudioSource> Sound;   // played when the state begins, optional
  Ref<SceneObject> Show;    // activated when the state begins, optional
  // Run-time.
  Vec3 RestPosition{0};     // the local pose at start
  Vec3 RestAngles{0};
  bool Cued = false;        // the state is playing and has been cued
  float Progress = 0;       // 0 at the state's start, 1 once the pose is reached

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

 private:
  Vec3 fromPosition_{0};
  Quat fromRotation_{1, 0, 0, 0};
};

}  // namespace zk
