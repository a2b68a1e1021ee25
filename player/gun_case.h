// The gun case: opened once by the scene's use action, it gives the player the gun.
#pragma once

#include "platform/platform.h"

namespace zk {

class GunCase : public Script {
  ZK_SCRIPT(GunCase)
 public:
  // Per-scene.
  Ref<SceneObject> Lid;      // its zero local pose is the open lid
  Ref<Script> PlayerCode;    // the player's Script in this scene
  // Run-time.
  bool opened = false;

  void ACTION();
  void Describe(Describer& d) override;
};

}  // namespace zk
