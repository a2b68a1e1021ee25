// A Quirbo shooter's bullet: a short ray ahead each frame, then a fixed step forward.
#pragma once

#include "platform/platform.h"

namespace zk {

class Bullets : public Script {
  ZK_SCRIPT(Bullets)
 public:
  // Per-scene.
  TemplateRef puff;        // the impact effect
  LayerMask shootables;    // what the bullet can strike
  // Run-time.
  RayHit ray;              // the last ray cast
  Ref<Script> playerCode;  // the first Script of the player's camera

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void Describe(Describer& d) override;

  static constexpr float kRayLength = 2.f;   // world units ahead, tested every frame
  static constexpr float kStep = 0.5f;       // world units moved every frame, whatever its length
  static constexpr double kLifetime = 4;     // seconds of game time
  static constexpr int kDamage = 15;
};

}  // namespace zk
