// The hidden prop that leads to the tester area: a hit loads "Area_51".
#pragma once

#include "platform/platform.h"

namespace zk {

class CheatLoader : public Script {
  ZK_SCRIPT(CheatLoader)
 public:
  Ref<SceneObject> LoadingPanel;  // shown while the tester area loads

  // "Hit" from a punch or a shot; its damage does not matter.
  void Hit();
  void Describe(Describer& d) override;
};

}  // namespace zk
