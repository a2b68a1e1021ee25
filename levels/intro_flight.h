// A camera flight along a path of points, in real time, always looking at one object: the boss
// fight's intro shows the arena and its boss before the player is dropped in.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class IntroFlight : public Script {
  ZK_SCRIPT(IntroFlight)
 public:
  // Per-scene.
  std::vector<Ref<SceneObject>> Points;  // where the flight passes, in order (from where it stands)
  Ref<SceneObject> LookTarget;
  float Seconds = 20;                    // real time for the whole path
  // Run-time.
  float elapsed = 0;                     // real seconds flown

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

 private:
  std::vector<Vec3> path_;
};

}  // namespace zk
