// A prop that shows an animation state as a pose.
#include "levels/state_pose.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace zk {

ZK_REGISTER_SCRIPT(StatePose)

void StatePose::Describe(Describer& d) {
  d.PerScene("Source", Source);
  d.PerScene("State", State);
  d.PerScene("Offset", Offset);
  d.PerScene("Turn", Turn);
  d.PerScene("Seconds", Seconds);
  d.Runtime("RestPosition", RestPosition);
  d.Runtime("RestAngles", RestAngles);
  d.Runtime("Posing", Posing);
  d.Runtime("Progress", Progress);
}

void StatePose::Start() {
  // Every pose of an object starts before any of them moves it, so all share one resting place.
  RestPosition = Object().LocalPosition();
  RestAngles = Object().LocalEulerAngles();
}

void StatePose::Update() {
  const bool playing = Source && Source->CurrentState() == State;
  if (!playing) {
    Posing = false;
    return;
  }
  if (!Posing) {
    // Glides from wherever the last pose left the object.
    Posing = true;
    Progress = 0;
    fromPosition_ = Object().LocalPosition();
    fromRotation_ = Object().LocalRotation();
  }
  if (Progress >= 1) return;
  Progress = Seconds > 0 ? std::min(1.f, Progress + static_cast<float>(Time::DeltaTime()) / Seconds) : 1.f;
  const float t = Progress * Progress * (3 - 2 * Progress);  // eased at both ends
  Object().SetLocalPosition(fromPosition_ + (RestPosition + Offset - fromPosition_) * t);
  Object().SetLocalRotation(glm::slerp(fromRotation_, EulerDegrees(RestAngles + Turn), t));
}

}  // namespace zk
