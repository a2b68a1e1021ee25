// Poses driven by animator states.
#include "levels/pose_by_state.h"

#include <algorithm>

namespace zk {

// Start records the placed local pose, and LateUpdate rebuilds the pose from that record and
// Weight, so the offsets do not add up from frame to frame.
ZK_REGISTER_SCRIPT(PoseByState)

void PoseByState::Describe(Describer& d) {
  d.PerScene("Controller", Controller);
  d.PerScene("States", States);
  d.PerScene("Offset", Offset);
  d.PerScene("Turn", Turn);
  d.PerScene("Seconds", Seconds);
  d.Runtime("Weight", Weight);
}

void PoseByState::Start() {
  restPosition_ = Object().LocalPosition();
  restRotation_ = Object().LocalRotation();
}

void PoseByState::LateUpdate() {
  bool moved = false;
  if (Controller && Controller->Enabled() && Controller->Object().ActiveInHierarchy())
    moved = std::find(States.begin(), States.end(), Controller->CurrentState()) != States.end();
  // With Seconds at 2, a 0.02 s frame moves Weight by 0.01; zero or negative Seconds covers the
  // whole way in one frame.
  const float step = Seconds > 0 ? static_cast<float>(Time::DeltaTime()) / Seconds : 1.0f;
  const float before = Weight;
  Weight = std::clamp(Weight + (moved ? step : -step), 0.0f, 1.0f);
  // The frame in which Weight falls to 0 still writes, which puts the object back exactly.
  if (Weight == before && Weight == 0) return;  // at rest: leave the placed pose alone
  const float s = Weight * Weight * (3 - 2 * Weight);  // eased at both ends
  Object().SetLocalPosition(restPosition_ + Offset * s);
  Object().SetLocalRotation(restRotation_ * EulerDegrees(Turn * s));
}

}  // namespace zk
