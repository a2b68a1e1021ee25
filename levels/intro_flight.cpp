// The camera flight.
#include "levels/intro_flight.h"

#include <algorithm>

namespace zk {

ZK_REGISTER_SCRIPT(IntroFlight)

void IntroFlight::Describe(Describer& d) {
  d.PerScene("Points", Points);
  d.PerScene("LookTarget", LookTarget);
  d.PerScene("Seconds", Seconds);
  d.Runtime("elapsed", elapsed);
}

void IntroFlight::Start() {
  path_.push_back(Object().Position());
  for (const auto& p : Points)
    if (p) path_.push_back(p->Position());
}

void IntroFlight::Update() {
  elapsed += static_cast<float>(Time::UnscaledDeltaTime());
  if (path_.size() > 1 && Seconds > 0) {
    // Even time per leg, eased at both ends of each so the flight glides through its points.
    const float t = std::clamp(elapsed / Seconds, 0.0f, 1.0f) * static_cast<float>(path_.size() - 1);
    const std::size_t leg = std::min(static_cast<std::size_t>(t), path_.size() - 2);
    const float u = t - static_cast<float>(leg);
    const float eased = u * u * (3 - 2 * u);
    Object().SetPosition(path_[leg] + (path_[leg + 1] - path_[leg]) * eased);
  }
  if (LookTarget) Object().LookAt(LookTarget->Position() + Vec3(0, 2.5f, 0));
}

}  // namespace zk
