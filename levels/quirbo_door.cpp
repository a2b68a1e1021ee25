// The streamer room's door.
#include "levels/quirbo_door.h"

#include <algorithm>

namespace zk {

// LateUpdate works out the leaf's place from the animator's current state and the time spent in
// it, measured from the position Start stored.
ZK_REGISTER_SCRIPT(QuirboDoor)

void QuirboDoor::Describe(Describer& d) {
  d.PerScene("animator", animator);
  d.PerScene("leaf", leaf);
  d.PerScene("openOffset", openOffset);
  d.Runtime("closedPosition", closedPosition);
  d.Runtime("openness", openness);
}

void QuirboDoor::Start() {
  if (leaf) closedPosition = leaf->LocalPosition();
}

void QuirboDoor::LateUpdate() {
  if (!animator || !leaf) return;
  const std::string& state = animator->CurrentState();
  const double length = animator->StateLength() > 0 ? animator->StateLength() : 1;
  const float t = static_cast<float>(std::clamp(animator->StateTime() / length, 0.0, 1.0));
  // Closing takes the smaller value so that a half-opened leaf does not jump: from 0.4 it holds
  // until t passes 0.6, then follows 1 - t down to 0.
  if (state == "Open") openness = t;
  else if (state == "Close") openness = std::min(openness, 1 - t);
  else openness = 0;
  leaf->SetLocalPosition(closedPosition + openOffset * openness);
  // The way is free only while the door is open or opening.
  if (auto* c = leaf->GetComponent<BoxCollider>()) c->SetEnabled(state != "Open");
}

}  // namespace zk
