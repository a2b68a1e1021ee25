// The show level's hidden trigger.
#include "levels/easter_egg.h"

#include "vocabulary/names.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(EasterEgg)

namespace {
constexpr int kLazyDevTrophy = 1;  // "SetAchievement" argument
}

void EasterEgg::Describe(Describer& d) { d.PerScene("managerCode", managerCode); }

void EasterEgg::OnTriggerEnter(Collider& other) {
  if (other.Object().Name() != names::kPlayerBody) return;
  // The controller unlocks without looking at the key, so the test is made here.
  if (SettingsStore::GetInt(trophies::keys::kLazyDev) == 1) return;
  SendNamedMessage(managerCode, names::kSetAchievement, kLazyDevTrophy);
}

}  // namespace zk
