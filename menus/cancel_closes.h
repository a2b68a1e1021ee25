// Escape (or the pad's B) in a menu scene: the topmost open panel of a list answers it, as its
// own "no", "close" or "back" button would.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class CancelCloses : public Script {
  ZK_SCRIPT(CancelCloses)
 public:
  // Per-scene: the panels, topmost first, and for each the call its back button makes.
  std::vector<Ref<SceneObject>> Panels;
  std::vector<OpBinding> Answers;

  void Update() override;
  void Describe(Describer& d) override;
};

}  // namespace zk
