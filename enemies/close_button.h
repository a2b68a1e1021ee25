// A part of an ad that passes the player's hits on to it; the close button itself doubles them.
#pragma once

#include "platform/platform.h"

namespace zk {

class CloseButton : public Script {
  ZK_SCRIPT(CloseButton)
 public:
  Ref<Script> ParentCode;      // a Script on the ad's object; hits go to that object
  bool IsCloseButton = false;  // false: another part of the ad that only passes hits on

  void Hit(float damage);
  void Describe(Describer& d) override;
};

}  // namespace zk
