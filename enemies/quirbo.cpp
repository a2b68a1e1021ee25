// The Quirbo creature.
#include "enemies/quirbo.h"

#include <glm/geometric.hpp>

#include "enemies/enemy_common.h"
#include "vocabulary/names.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(Quirbo)

namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
// A colour phase lasts a whole number of seconds in [2, 7).
constexpr int kPhaseMin = 2, kPhaseEnd = 7;
// Half the pause between volleys, drawn twice: volleys are 0.2 to 1.0 seconds apart.
constexpr float kVolleyHalfMin = 0.1f, kVolleyHalfMax = 0.5f;
// A done rusher's face turns this much every frame (degrees about its own x, y and z).
constexpr Vec3 kFaceSpin{100, 20, -13};
constexpr double kDeathDelay = 1;  // seconds of game time until a dead creature is gone
constexpr double kBurstDelay = 4;  // seconds of game time until a burst creature is gone
constexpr int kShooterTrophy = 2;  // "SetAchievement" argument: "BriskoPlayer"
}  // namespace

void Quirbo::Describe(Describer& d) {
  d.PerScene("barrels", barrels);
  d.PerScene("bullet", bullet);
  d.PerScene("Score", Score);
  d.PerScene("HP", HP);
  d.PerScene("Damage", Damage);
  d.PerScene("Good", Good);
  d.PerScene("CoolDownTime", CoolDownTime);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("DiePrefab", DiePrefab);
  d.PerScene("MyAgent", MyAgent);
  d.PerScene("Face", Face);
  d.PerScene("BattleCry", BattleCry);
  d.PerScene("HitSound", HitSound);
  d.PerScene("myRenderer", myRenderer);
  d.Runtime("shootedBullet", shootedBullet);
  d.Runtime("Player", Player);
  d.Runtime("Target", Target);
  d.Runtime("ManagerCode", ManagerCode);
  d.Runtime("HitPrefabTemp", HitPrefabTemp);
  d.Runtime("PlayerCode", PlayerCode);
  d.Runtime("Waiting", Waiting);
  d.Runtime("played", played);
  d.Runtime("Playerded", Playerded);
  d.Runtime("isGood", isGood);
  d.Runtime("GoodnessTime", GoodnessTime);
  d.Runtime("done", done);
  d.Op(names::kHit, &Quirbo::Hit);
}

void Quirbo::Start() {
  StartGoodness();
  Player = FindWithTag(names::kMainCamera);
  Target = FindWithTag(names::kAITarget);
  if (SceneObject* manager = FindWithTag(names::kManager)) ManagerCode = manager->FirstScript();
  if (Player) PlayerCode = Player->FirstScript();
  if (IsShooter()) StartShootings();
}

void Quirbo::Update() {
  if (Object().IsDestroyed()) return;

  if (!IsShooter() && Face) {
    if (done) Face->Rotate(kFaceSpin);
    else if (Player) Face->LookAt(Player->Position());
  }

  if (PlayerIsDead(Player) && !done) {
    if (MyAgent) MyAgent->Stop();
    Playerded = true;
  }

  if (!Waiting && !Playerded && !done) {
    if (!played) {
      PlayOneOf(MyAudioSource.Get(), BattleCry, kAnyClip);
      played = true;
    }
    if (MyAgent && Target) MyAgent->SetDestination(Target->Position());
  }

  if (HP <= 0 && !done) {
    if (ManagerCode) {
      SendNamedMessage(ManagerCode, names::kAddKey, 2 * Score);
      // The controller unlocks the trophy without looking at the key: the test is made here.
      if (IsShooter() && SettingsStore::GetInt(trophies::keys::kBriskoPlayer) != 1)
        SendNamedMessage(ManagerCode, names::kSetAchievement, kShooterTrophy);
    }
    PlayOneOf(MyAudioSource.Get(), HitSound, kAnyClip);
    SpawnEffect(DiePrefab, Object());
    if (MyAgent) MyAgent->Stop();
    Destroy(&Object(), kDeathDelay);
    done = true;
  }

  // A switched-off agent (a rusher that has burst) has no path to wait for.
  if (MyAgent && MyAgent->Enabled() && MyAgent->PathPending()) return;
  const float speed = MyAgent && MyAgent->Enabled() ? glm::length(MyAgent->Velocity()) : 0.f;
  if (speed < kBurstSpeed && !done && !isGood && !IsShooter()) {
    SpawnEffect(HitPrefab, Object());
    if (MyAgent) MyAgent->SetEnabled(false);
    Destroy(&Object(), kBurstDelay);
    done = true;
  }
}

void Quirbo::OnCollisionEnter(const Collision& c) {
  // No test of `done`: a creature that died or burst still counts touches until it is gone.
  if (Waiting || !c.object || c.object->Name() != names::kPlayerBody) return;
  if (isGood) SendNamedMessage(ManagerCode, names::kAddKey, Good);
  else SendNamedMessage(PlayerCode, names::kHit, Damage);
  if (MyAgent) MyAgent->SetDestination(Vec3(0));
  played = false;
  StartRoutine(Wait(CoolDownTime));
}

void Quirbo::Hit(int damage) {
  // Hitting a friendly (green) creature costs four times its points; `done` is not looked at.
  SendNamedMessage(ManagerCode, names::kAddKey, isGood ? -4 * Score : Score);
  PlayOneOf(MyAudioSource.Get(), HitSound, kAnyClip);
  SpawnHitEffect(HitPrefab, Object(), HitPrefabTemp);
  HP -= damage;
}

Routine Quirbo::Goodness() {
  Recolour(kGreen);
  isGood = true;
  GoodnessTime = static_cast<float>(Random::Range(kPhaseMin, kPhaseEnd));
  co_await WaitSeconds(GoodnessTime);
  Recolour(kRed);
  isGood = false;
  GoodnessTime = static_cast<float>(Random::Range(kPhaseMin, kPhaseEnd));
  co_await WaitSeconds(GoodnessTime);
  StartGoodness();
}

Routine Quirbo::Shootings() {
  // Keeps firing for the creature's whole life, after its death and the player's too.
  co_await WaitSeconds(Random::Range(kVolleyHalfMin, kVolleyHalfMax));
  for (const Ref<SceneObject>& barrel : barrels) {
    if (!barrel || bullet.Empty()) continue;
    shootedBullet = Instantiate(bullet, barrel->Position(), barrel->Rotation());
  }
  co_await WaitSeconds(Random::Range(kVolleyHalfMin, kVolleyHalfMax));
  StartShootings();
}

Routine Quirbo::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

void Quirbo::Recolour(Color c) {
  if (!myRenderer) return;
  myRenderer->GetMaterial(1).color = c;
  myRenderer->SetSign(c == kGreen ? "good" : "bad");
}

}  // namespace zk
