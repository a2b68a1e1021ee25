// A screen prop that earns its trophy when a punch or a shot strikes it.
#pragma once

#include "platform/platform.h"

namespace zk {

class SCREEN : public Script {
  ZK_SCRIPT(SCREEN)
 public:
  // Whatever the damage: the first strike on this device unlocks "SCREENBreaker".
  void Hit();
  void Describe(Describer& d) override;
};

}  // namespace zk
