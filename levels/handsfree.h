// The tutorial's hands-free microphone: used once, it ends the talk and goes away.
#pragma once

#include "platform/platform.h"

namespace zk {

class Handsfree : public Script {
  ZK_SCRIPT(Handsfree)
 public:
  // Per-scene.
  Ref<Script> Parent;       // the tutorial room's controller; receives "Ended"
  Ref<Text> DialogueText;

  void ACTION();
  void Describe(Describer& d) override;
};

}  // namespace zk
