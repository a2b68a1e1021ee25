// A prop that shows an animation state as a pose: while its animator plays `State`, the object
// glides from where it stood to its resting place moved by `Offset` and turned by `Turn`.
// Doors slide open and shut this way, the robot's stand rises and sinks, the elevator's doors
// close. Several StatePose components on one object give one pose per state.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class StatePose : public Script {
  ZK_SCRIPT(StatePose)
 public:
  // Per-scene.
  Ref<Animator> Source;     // the animator whose state is shown
  std::string State;        // the state this pose belongs to
  Vec3 Offset{0};           // local units from the resting place
  Vec3 Turn{0};             // degrees from the resting angles
  float Seconds = 1;        // game time to reach the pose
  // Run-time.
  Vec3 RestPosition{0};     // the local pose at start
  Vec3 RestAngles{0};
  bool Posing = false;      // the state is playing and the pose is being reached
  float Progress = 0;       // 0 at the state's start, 1 once the pose is reached

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

 private:
  Vec3 fromPosition_{0};
  Quat fromRotation_{1, 0, 0, 0};
};

}  // namespace zk
