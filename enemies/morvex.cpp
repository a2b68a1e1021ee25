// The loot ad.
#include "enemies/morvex.h"

#include <algorithm>

#include "enemies/enemy_common.h"
#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(Morvex)

namespace {
constexpr int kHeal = 40;
constexpr int kResupply = 20;
constexpr int kPoints = 7000;
}  // namespace

void Morvex::Describe(Describer& d) {
  DescribeBody(d);
  d.PerScene("HPKit", HPKit);
  d.PerScene("AmmoKit", AmmoKit);
  d.PerScene("SuccessPrefab", SuccessPrefab);
  d.Runtime("Keyed", Keyed);
  d.Op(names::kHit, &Morvex::Hit);
  d.Op(names::kAction, &Morvex::ACTION);
}

void Morvex::Start() {
  StartBody();
  if (DownloadButton) PlayOneOf(MyAudioSource.Get(), BattleCry);
}

void Morvex::Update() {
  // Handed out or destroyed earlier in this frame: nothing more until the end of the frame frees it.
  if (Object().IsDestroyed()) return;

  ShowPicture();

  const bool near = Player && Distance(Object().Position(), Player->Position()) < Range;
  if ((near && Far) || (Spawned && Far && !Playerded)) Far = false;

  if (PlayerIsDead(Player)) {
    if (MyAgent) MyAgent->Stop();
    Playerded = true;
  }

  if (!Playerded && !Far && !DontMove) {
    // With no contact step nothing clears `played` again: a loot ad cries once, on its first chase.
    if (!played && !DownloadButton) {
      PlayOneOf(MyAudioSource.Get(), BattleCry);
      played = true;
    }
    if (MyAgent && Target) MyAgent->SetDestination(Target->Position());
  }

  if (HP <= 0) {
    // Beaten rather than used: no sound, no points, no reward.
    SpawnEffect(DiePrefab, Object());
    Destroy(&Object());
  }
}

void Morvex::Hit(int damage) {
  Far = false;
  SpawnHitEffect(HitPrefab, Object(), HitPrefabTemp);
  if (!GOD) HP -= damage;
}

void Morvex::ACTION() {
  // A second use before the end of the frame frees the object finds `Keyed` set.
  if (Keyed || PlayerIsDead(Player)) return;
  if (!HPKit && !AmmoKit) SendNamedMessage(ManagerCode, names::kAddKey, kPoints);
  if (HPKit) SendNamedMessage(PlayerCode, names::kHeal, kHeal);
  if (AmmoKit) SendNamedMessage(PlayerCode, names::kResupply, kResupply);
  SpawnEffect(SuccessPrefab, Object());
  Destroy(&Object());
  Keyed = true;
}

}  // namespace zk
