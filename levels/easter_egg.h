// The show level's hidden trigger: the player's body walking into it earns "LazyDev".
#pragma once

#include "platform/platform.h"

namespace zk {

class EasterEgg : public Script {
  ZK_SCRIPT(EasterEgg)
 public:
  Ref<Script> managerCode;  // the show level's controller

  void OnTriggerEnter(Collider& other) override;
  void Describe(Describer& d) override;
};

}  // namespace zk
