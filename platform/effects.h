// Small engine Scripts that templates use for their looks: effects that end, pictures that face
// the camera.
#pragma once

#include "platform/script.h"

namespace zk {

// Destroys its object `seconds` of game time after it starts (hit effects, bursts).
class AutoDestroy : public Script {
  ZK_SCRIPT(AutoDestroy)
 public:
  float seconds = 1.f;
  void Start() override;
  void Describe(Describer& d) override;
};

// Turns its object every frame so that its forward axis points at the object tagged "MainCamera".
class FaceCamera : public Script {
  ZK_SCRIPT(FaceCamera)
 public:
  bool keepUpright = true;  // turn about the vertical axis only
  void LateUpdate() override;
  void Describe(Describer& d) override;
};

}  // namespace zk
