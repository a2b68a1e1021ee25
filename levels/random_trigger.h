// An idle animation picker: on entering its animation state it fires one of three idle
// triggers on the animator that runs the state, the first twice as often as the others.
#pragma once

#include "platform/platform.h"

namespace zk {

class RandomTrigger : public Script {
  ZK_SCRIPT(RandomTrigger)
 public:
  // Called by the animator on this object when the state that names it begins; fires on that
  // animator (none on this object: nothing happens).
  void OnStateEnter();
  // The draw itself, on a given animator.
  static void FireOn(Animator& animator);
  void Describe(Describer& d) override;
};

}  // namespace zk
