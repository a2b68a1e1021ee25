// The death panel's offer of the award claim: a button shown only while the best score wins
// something, which opens the award panel.
#pragma once

#include "platform/platform.h"

namespace zk {

class AwardGiver;

class AwardOffer : public Script {
  ZK_SCRIPT(AwardOffer)
 public:
  // Per-scene.
  Ref<SceneObject> button;  // "Claim your awards", hidden while nothing is won
  Ref<AwardGiver> panel;    // the scene's award panel

  void Update() override;
  void Describe(Describer& d) override;

  void Open();
};

}  // namespace zk
