// The health kit: "Heal" 20 to the player; hidden for 60 s in the score mode.
#pragma once

#include "player/kit.h"
#include "vocabulary/names.h"

namespace zk {

class HealthKit : public Kit {
  ZK_SCRIPT(HealthKit)
 public:
  static constexpr KitKind kKind{names::kHeal, 20, 60.0};
  HealthKit() : Kit(kKind) {}
};

}  // namespace zk
