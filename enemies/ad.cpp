// The ad enemy.
#include "enemies/ad.h"

#include <algorithm>

#include "enemies/enemy_common.h"
#include "vocabulary/damage.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(AD)

namespace {
constexpr int kActionDamage = 20;
constexpr int kContactTheft = -5;
constexpr int kActionTheft = -40;
constexpr int kButtonShotsForTrophy = 5;
}  // namespace

void AD::Describe(Describer& d) {
  DescribeBody(d);
  d.PerScene("FakeAmmo", FakeAmmo);
  d.PerScene("Score", Score);
  d.PerScene("Damage", Damage);
  d.PerScene("CoolDownTime", CoolDownTime);
  d.PerScene("ButtonDiePrefab", ButtonDiePrefab);
  d.PerScene("HitSound", HitSound);
  d.Runtime("Waiting", Waiting);
  d.Runtime("HitCloseButton", HitCloseButton);
  d.Runtime("LastDamageHand", LastDamageHand);
  d.Op(names::kHit, &AD::Hit);
  d.Op(names::kHit2, &AD::Hit2);
  d.Op(names::kAction, &AD::ACTION);
}

void AD::Start() {
  StartBody();
  FacePlayer();
  if (DownloadButton) PlayOneOf(MyAudioSource.Get(), BattleCry);
}

void AD::FacePlayer() {
  // A copy comes as its template was turned, often with its back to the player, whose shots at
  // the close button would then strike the body in front of it. It turns round the upright only.
  if (!Player) return;
  Vec3 toPlayer = Player->Position() - Object().Position();
  toPlayer.y = 0;
  if (glm::length(toPlayer) < 1e-4f) return;
  Object().SetRotation(LookRotation(glm::normalize(toPlayer)));
}

void AD::Update() {
  // Gone already (ACTION, or its container removed, earlier in this frame): it neither moves
  // nor dies a second time before the end of the frame frees it.
  if (Object().IsDestroyed()) return;

  ShowPicture();

  if (Player) {
    const float d = Distance(Object().Position(), Player->Position());
    if ((d < Range && Far) || (Spawned && Far && !Playerded)) Far = false;
  } else if (Spawned && Far && !Playerded) {
    Far = false;
  }

  if (PlayerIsDead(Player)) {
    if (MyAgent) MyAgent->Stop();
    Playerded = true;
  }

  if (!Waiting && !Far && !Playerded && !DontMove) {
    if (!played && !DownloadButton) {
      PlayOneOf(MyAudioSource.Get(), BattleCry);
      played = true;
    }
    if (MyAgent && Target) MyAgent->SetDestination(Target->Position());
  }

  if (HP <= 0) {
    if (ManagerCode && !DownloadButton) SendNamedMessage(ManagerCode, names::kAddKey, 2 * Score);
    PlayOneOf(MyAudioSource.Get(), HitSound);
    SpawnEffect(HitCloseButton ? ButtonDiePrefab : DiePrefab, Object());
    if (LastDamageHand) trophies::Unlock(trophies::keys::kBareHands);
    Destroy(&Object());
  }
}

void AD::OnCollisionEnter(const Collision& c) {
  if (Waiting || !c.object || c.object->Name() != names::kPlayerBody) return;
  if (FakeAmmo) SendNamedMessage(PlayerCode, names::kResupply, kContactTheft);
  else SendNamedMessage(PlayerCode, names::kHit, Damage);
  // During the cool-down the ad walks off toward the world origin instead of standing on the player.
  if (MyAgent) MyAgent->SetDestination(Vec3(0));
  played = false;
  StartRoutine(Wait(CoolDownTime));
}

void AD::Hit(int damage) {
  if (ManagerCode && !DownloadButton) SendNamedMessage(ManagerCode, names::kAddKey, Score);
  SpawnHitEffect(HitPrefab, Object(), HitPrefabTemp);
  Far = false;
  if (!GOD) HP -= damage;
  // Every plain hit overwrites it: only a punch as the last plain hit earns "BareHands".
  LastDamageHand = damage == damage::kPunch;
}

void AD::Hit2(int damage) {
  // Sent for fake download buttons too, unlike the points of plain hits and death.
  if (ManagerCode) SendNamedMessage(ManagerCode, names::kAddKey, 3 * Score);
  HitCloseButton = true;
  // The counter spans every ad, scene and run on this device.
  const int shots = SettingsStore::GetInt(stored::kButtonShots) + 1;
  SettingsStore::SetInt(stored::kButtonShots, shots);
  if (shots == kButtonShotsForTrophy) trophies::Unlock(trophies::keys::kButtonShot);
  SpawnHitEffect(HitPrefab, Object(), HitPrefabTemp);
  if (!GOD) HP -= damage;
}

void AD::ACTION() {
  if (PlayerIsDead(Player) || Object().IsDestroyed()) return;
  if (FakeAmmo) SendNamedMessage(PlayerCode, names::kResupply, kActionTheft);
  else SendNamedMessage(PlayerCode, names::kHit, kActionDamage);
  PlayOneOf(MyAudioSource.Get(), HitSound);
  SpawnEffect(DiePrefab, Object());
  Destroy(&Object());
}

Routine AD::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

}  // namespace zk
