// A prop that shows an animation state.
#include "levels/state_cue.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace zk {

ZK_REGISTER_SCRIPT(StateCue)

void StateCue::Describe(Describer& d) {
  d.PerScene("Source", Source);
  d.PerScene("State", State);
  d.PerScene("Offset", Offset);
  d.PerScene("Turn", Turn);
  d.PerScene("Seconds", Seconds);
  d.PerScene("Pose", Pose);
  d.PerScene("Sound", Sound);
  d.PerScene("Show", Show);
  d.Runtime("RestPosition", RestPosition);
  d.Runtime("RestAngles", RestAngles);
  d.Runtime("Cued", Cued);
  d.Runtime("Progress", Progress);
}

void StateCue::Start() {
  // Every cue of an object starts before any of them moves it, so all share one resting place.
  RestPosition = Object().LocalPosition();
  RestAngles = Object().LocalEulerAngles();
}

void StateCue::Update() {
  const bool playing = Source && Source->Enabled() && Source->CurrentState() == State;
  if (!playing) {
    Cued = false;
    return;
  }
  if (!Cued) {
    Cued = true;
    Progress = 0;
    // Glides from wherever the last pose left the object.
    fromPosition_ = Object().LocalPosition();
    fromRotation_ = Object().LocalRotation();
    if (Sound) Sound->Play();
    if (Show) Show->SetActive(true);
  }
  if (!Pose || Progress >= 1) return;
  Progress = Seconds > 0 ? std::min(1.f, Progress + static_cast<float>(Time::DeltaTime()) / Seconds) : 1.f;
  const float t = Progress * Progress * (3 - 2 * Progress);  // eased at both ends
  Object().SetLocalPosition(fromPosition_ + (RestPosition + Offset - fromPosition_) * t);
  Object().SetLocalRotation(Slerp(fromRotation_, EulerDegrees(RestAngles + Turn), t));
}

}  // namespace zk
