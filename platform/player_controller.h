// The engine's first-person controller on the player's body: walking, looking, jumping.
// The game only switches it on and off and swaps its character collider for a free body.
#pragma once

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace zk {

class FirstPersonController : public Script {
  ZK_SCRIPT(FirstPersonController)
 public:
  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  // Hands the body to a free rigid body (thrown around by physics) or back to the walker.
  void SetFreeBody(bool free);
  bool FreeBody() const { return freeBody_; }

  float walkSpeed = 5.f;        // units per second
  float jumpSpeed = 5.5f;       // units per second, upward
  float gravity = 20.f;         // units per second squared
  float mouseSensitivity = 2.f; // degrees per mouse unit
  bool invertY = false;
  float stepHeight = 0.3f;      // units
  Ref<SceneObject> camera;      // the look pitch is applied to this child

 private:
  float pitch_ = 0;           // degrees
  float verticalSpeed_ = 0;   // units per second
  bool grounded_ = false;
  bool freeBody_ = false;
};

}  // namespace zk
