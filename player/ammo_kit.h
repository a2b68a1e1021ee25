// The ammunition kit: "Resupply" 10 to the player; hidden for 85 s in the score mode.
#pragma once

#include "player/kit.h"
#include "vocabulary/names.h"

namespace zk {

class AmmoKit : public Kit {
  ZK_SCRIPT(AmmoKit)
 public:
  static constexpr KitKind kKind{names::kResupply, 10, 85.0};
  AmmoKit() : Kit(kKind) {}
};

}  // namespace zk
