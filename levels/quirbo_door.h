// The streamer room's door: its leaf slides with the door's animation ("Open", "Close") and
// blocks the way while it is not open.
#pragma once

#include "platform/platform.h"

namespace zk {

class QuirboDoor : public Script {
  ZK_SCRIPT(QuirboDoor)
 public:
  // Per-scene.
  Ref<Animator> animator;   // states "Closed", "Open", "Close"
  Ref<SceneObject> leaf;    // the moving part, with its collider
  Vec3 openOffset{0};       // where the leaf goes when open, relative to its closed place (local units)
  // Run-time.
  Vec3 closedPosition{0};   // the leaf's local position as the scene places it
  float openness = 0;       // 0 closed, 1 open

  void Start() override;
  void LateUpdate() override;
  void Describe(Describer& d) override;
};

}  // namespace zk
