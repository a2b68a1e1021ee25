// The loot ad: looks, wakes and chases like an ad but never hurts; its use hands out a kit or,
// with no kit, points to the level controller (a key in the key room).
#pragma once

#include <vector>

#include "enemies/ad_body.h"
#include "platform/platform.h"

namespace zk {

class Morvex : public AdBody {
  ZK_SCRIPT(Morvex)
 public:
  // Per-scene, besides the body's.
  bool HPKit = false;            // the reward includes "Heal" 40
  bool AmmoKit = false;          // the reward includes "Resupply" 20
  TemplateRef SuccessPrefab;     // spawned where the reward was handed out
  // Run-time.
  bool Keyed = false;            // the reward has been handed out

  void Start() override;
  void Update() override;
  void Hit(int damage);
  void ACTION();
  void Describe(Describer& d) override;
};

}  // namespace zk
