// Scene dressing moved by an animator: the object glides from its placed pose to a moved pose
// while the animator plays one of the named states, and back when it leaves them (doors, gates,
// props that bob). The animator's own states carry no transforms.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

class PoseByState : public Script {
  ZK_SCRIPT(PoseByState)
 public:
  // Per-scene.
  Ref<Animator> Controller;           // switched off or absent: the placed pose
  std::vector<std::string> States;    // states in which the object takes the moved pose
  Vec3 Offset{0};                     // moved pose: local position added to the placed one
  Vec3 Turn{0};                       // moved pose: degrees about the local axes
  float Seconds = 1;                  // game time for the whole way
  // Run-time.
  float Weight = 0;                   // 0 placed, 1 moved

  void Start() override;
  void LateUpdate() override;
  void Describe(Describer& d) override;

 private:
  Vec3 restPosition_{0};
  Quat restRotation_{1, 0, 0, 0};
};

}  // namespace zk
