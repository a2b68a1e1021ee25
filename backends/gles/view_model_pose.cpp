// View-model poses: short curves over each action state's length, back to rest at its end.
#include "backends/gles/view_model_pose.h"

#include <algorithm>
#include <cmath>

namespace zk::desktop {

namespace {
constexpr float kPi = 3.14159265f;
// Up and back down over the state: 0 at both ends, 1 in the middle.
float Bump(float p) { return std::sin(kPi * p); }
}  // namespace

ViewModelPose PoseForState(const std::string& state, double stateTime, double stateLength) {
  ViewModelPose pose;
  const float p = stateLength > 0 ? std::clamp(static_cast<float>(stateTime / stateLength), 0.0f, 1.0f) : 1.0f;
  if (state == "HandPunch") {
    pose.part = ViewModelPart::Fist;
    pose.offset.z = 0.35f * Bump(p);
  } else if (state == "HandPowerPunch") {
    pose.part = ViewModelPart::Fist;
    constexpr float windUp = 0.35f;  // share of the state spent drawing the fist back
    if (p < windUp) {
      pose.offset.z = -0.2f * (p / windUp);
    } else {
      const float q = (p - windUp) / (1.0f - windUp);
      pose.offset.z = -0.2f * (1.0f - q) + 0.55f * Bump(q);
    }
  } else if (state == "HandInspect") {
    pose.part = ViewModelPart::Fist;
    pose.offset.y = 0.06f * Bump(p);
    pose.eulerDegrees.z = 35.0f * Bump(p);
  } else if (state == "GunShoot") {
    pose.part = ViewModelPart::Gun;
    const float kick = (1.0f - p) * (1.0f - p);
    pose.eulerDegrees.x = -18.0f * kick;  // negative pitch turns the muzzle up
    pose.offset.z = -0.08f * kick;
  } else if (state == "GunReload") {
    pose.part = ViewModelPart::Gun;
    pose.offset.y = -0.18f * Bump(p);
    pose.eulerDegrees.z = 40.0f * Bump(p);
  } else if (state == "GunInspect") {
    pose.part = ViewModelPart::Gun;
    pose.eulerDegrees.y = -40.0f * Bump(p);
    pose.eulerDegrees.z = 20.0f * Bump(p);
  } else if (state == "Holster") {
    pose.hidden = true;
  }
  return pose;
}

}  // namespace zk::desktop
