// The player's walker: axes move the body, the mouse turns it and pitches its camera, space jumps.
#include "engine/core/physics_bridge.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {

// Each update turns mouse movement into body yaw and camera pitch, builds a level step from the
// axes, adds jump and gravity, and passes the displacement to the physics bridge. The bridge's
// grounded answer decides whether the next update may jump. In free-body mode the update does
// nothing.
void FirstPersonController::Start() {}

void FirstPersonController::Update() {
  if (freeBody_) return;
  SceneObject& body = Object();
  const float dt = static_cast<float>(Time::DeltaTime());
  if (dt <= 0) return;

  // Look: yaw turns the body, pitch tilts the camera.
  const float yaw = Input::Axis("Mouse X") * mouseSensitivity;
  const float pitchDelta = Input::Axis("Mouse Y") * mouseSensitivity * (invertY ? 1.f : -1.f);
  if (yaw != 0) body.Rotate({0, yaw, 0});
  if (camera && pitchDelta != 0) {
    pitch_ = glm::clamp(pitch_ + pitchDelta, -85.f, 85.f);
    camera->SetLocalEulerAngles({pitch_, 0, 0});
  }

  // Walk in the body's own plane.
  Vec3 fwd = body.Forward();
  fwd.y = 0;
  fwd = glm::length(fwd) > 1e-5f ? glm::normalize(fwd) : Vec3(0, 0, 1);
  const Vec3 right(fwd.z, 0, -fwd.x);
  Vec3 move = fwd * Input::Axis("Vertical") + right * Input::Axis("Horizontal");
  // Both axes at 1 give length 1.41, cut to 1 so diagonals are no faster; smaller inputs keep
  // their size.
  if (glm::length(move) > 1) move = glm::normalize(move);
  move *= walkSpeed * dt;

  if (grounded_ && Input::KeyDown("space")) verticalSpeed_ = jumpSpeed;
  verticalSpeed_ -= gravity * dt;
  move.y = verticalSpeed_ * dt;

  bool ceiling = false;
  grounded_ = engine::WorldOf(body).Physics().MoveCharacter(body, move, ceiling);
  // Without this reset, gravity would add up while standing and a step off a ledge would start as
  // a fast fall.
  if (grounded_ && verticalSpeed_ < 0) verticalSpeed_ = -1.f;  // keeps it pressed to slopes
  if (ceiling && verticalSpeed_ > 0) verticalSpeed_ = 0;
}

void FirstPersonController::SetFreeBody(bool free) {
  if (free == freeBody_) return;
  freeBody_ = free;
  engine::WorldOf(Object()).Physics().SetCharacterEnabled(Object(), !free);
  // The bridge's sync derives the walker's kind from this flag, so it must agree with the kind
  // just set.
  if (auto* rb = Object().GetComponent<RigidBody>()) rb->SetKinematic(!free);
  verticalSpeed_ = 0;
}

void FirstPersonController::Describe(Describer& d) {
  d.PerScene("walkSpeed", walkSpeed);
  d.PerScene("jumpSpeed", jumpSpeed);
  d.PerScene("gravity", gravity);
  d.PerScene("mouseSensitivity", mouseSensitivity);
  d.PerScene("invertY", invertY);
  d.PerScene("stepHeight", stepHeight);
  d.PerScene("camera", camera);
  d.Runtime("freeBody", freeBody_);
}

}  // namespace zk
