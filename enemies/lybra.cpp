// The final boss.
#include "enemies/lybra.h"

#include <string>

#include "enemies/enemy_common.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

// Runs a boss in two phases divided by Starting: until FIGHT it rebuffs and throws a player who
// comes close, and afterwards it chases, strikes and can be hurt. Update polls a set of flags
// every frame, and the timed routines change those flags after their waits, so the order of an
// attack lives in the flags rather than in one function. Both attacks share HittedPlayer and
// Animated; both free the player's body and return it from a cool-down routine, unless the player
// has died. Health at zero or below leads once to Die and then to the credits.
ZK_REGISTER_SCRIPT(Lybra)

namespace {
constexpr float kHealthBarFull = 500;   // the bar and the health line assume this much
constexpr float kRebuffDistance = 5;    // world units
constexpr int kThrowDamage = 20;
constexpr int kStrikeDamage = 20;
constexpr int kThrowsForTrophy = 5;
constexpr int kFinishedStory = 8;
constexpr const char* kCreditsScene = "Credits(End)";
const Vec3 kThrowRight{-20, 5, 10};     // impulses, world axes
const Vec3 kThrowLeft{20, 5, 10};
const Vec3 kStrike{0, 3, -15};
}  // namespace

void Lybra::Describe(Describer& d) {
  d.PerScene("HPSlider", HPSlider);
  d.PerScene("HPText", HPText);
  d.PerScene("Player", Player);
  d.PerScene("PlayerRigid", PlayerRigid);
  d.PerScene("MySource", MySource);
  d.PerScene("PlayerRigidCollider", PlayerRigidCollider);
  d.PerScene("PlayerCharacterCollider", PlayerCharacterCollider);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("PlayerController", PlayerController);
  d.PerScene("Force", Force);
  d.PerScene("Target", Target);
  d.PerScene("HP", HP);
  d.PerScene("Damage", Damage);
  d.PerScene("CoolDownTime", CoolDownTime);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("DiePrefab", DiePrefab);
  d.PerScene("ButtonDiePrefab", ButtonDiePrefab);
  d.PerScene("MyAgent", MyAgent);
  d.PerScene("MyAnimator", MyAnimator);
  d.PerScene("UI", UI);
  d.PerScene("BattleCry", BattleCry);
  d.PerScene("HitSound", HitSound);
  d.PerScene("FckOff", FckOff);
  d.PerScene("LastLoadingPanel", LastLoadingPanel);
  d.Runtime("ForceTemp", ForceTemp);
  d.Runtime("HitPrefabTemp", HitPrefabTemp);
  d.Runtime("Waiting", Waiting);
  d.Runtime("WaitingForce", WaitingForce);
  d.Runtime("played", played);
  d.Runtime("Playerded", Playerded);
  d.Runtime("HitCloseButton", HitCloseButton);
  d.Runtime("Starting", Starting);
  d.Runtime("FckedOff", FckedOff);
  d.Runtime("FckOffWait", FckOffWait);
  d.Runtime("HittedPlayer", HittedPlayer);
  d.Runtime("Animated", Animated);
  d.Runtime("ForceWait", ForceWait);
  d.Runtime("ok", ok);
  d.Runtime("Dieded", Dieded);
  d.Op(names::kFight, &Lybra::FIGHT);
  d.Op(names::kHit, &Lybra::Hit);
  d.Op(names::kHit2, &Lybra::Hit2);
}

void Lybra::Update() {
  // The fight's display; it goes on showing the final value after death.
  if (!Starting) {
    if (MySource && musicAllowed_) MySource->SetEnabled(true);
    if (HPSlider) HPSlider->value = static_cast<float>(HP) / kHealthBarFull;
    if (HPText) HPText->text = "Libre's Health: " + std::to_string(HP) + "%";
  }
  // The boss's picture faces the player; a dead player stops the chase for good.
  if (UI && Player) UI->LookAt(Player->Position());
  if (PlayerIsDead(Player) && !Playerded) {
    if (MyAgent) MyAgent->Stop();
    Playerded = true;
  }
  // Near the boss at the start the player is rebuffed, then thrown to a side.
  RebuffAndThrow();
  // The chase, with its battle cry once per chase.
  if (!Waiting && !Playerded && !Starting && WaitingForce && !Dieded) {
    if (!played) {
      PlayOneOf(MyAudioSource.Get(), BattleCry);
      played = true;
    }
    if (MyAgent && Target) MyAgent->SetDestination(Target->Position());
  }
  // Between two waits the boss lifts the player with its force and strikes.
  if (!WaitingForce) ForceAttack();
  if (HP <= 0 && !Dieded) Die();
}

void Lybra::RebuffAndThrow() {
  if (!Player) return;
  const float d = Distance(Object().Position(), Player->Position());
  if (!FckedOff) {
    if (!(d < kRebuffDistance && !Playerded && Starting)) return;
    PlayOneOf(MyAudioSource.Get(), FckOff);
    StartRoutine(FckOffWaitIE());
    FckedOff = true;
  }
  if (Playerded || !Starting) return;
  // Drawn anew every frame: the animation's side (in the rebuff's frame) and the push's side
  // (in the throw's frame, two seconds later) are independent draws.
  const int r = Random::Range(0, 10);
  const bool right = r >= 2 && r <= 4;
  if (!Animated) {
    if (MyAnimator) MyAnimator->SetTrigger(right ? "StartForceRight" : "StartForceLeft");
    Animated = true;
  }
  if (FckOffWait || HittedPlayer) return;
  App::Log(right ? "Force Right" : "Force Left");
  FreePlayer();
  SendNamedMessage(PlayerCode, names::kHit, kThrowDamage);
  Push(right ? kThrowRight : kThrowLeft);
  SettingsStore::SetInt(stored::kThrown, SettingsStore::GetInt(stored::kThrown) + 1);
  HittedPlayer = true;
  StartRoutine(FckedCoolDown());
}

void Lybra::ForceAttack() {
  if (!Playerded && !Starting && !ok && !Dieded) {
    if (!Animated) {
      if (MyAnimator) MyAnimator->SetTrigger("AirHitUp");
      Animated = true;
    }
    if (MyAgent) MyAgent->Stop();
    FreePlayer();
    StartRoutine(PoweringUp());
    PlayOneOf(MyAudioSource.Get(), BattleCry);
    if (!Force.Empty()) {
      ForceTemp = Instantiate(Force, Object().Position(), Object().Rotation());
      if (ForceTemp && Player) ForceTemp->SetPosition(Player->Position());
    }
    ok = true;
  }
  // The power-up sets ForceWait at once, so the strike comes on the first frame after it.
  if (!ForceWait && !Starting && !Playerded && !Dieded && !HittedPlayer) {
    SendNamedMessage(PlayerCode, names::kHit, kStrikeDamage);
    Push(kStrike);
    HittedPlayer = true;
    StartRoutine(ForceCoolDown());
  }
}

void Lybra::Die() {
  if (MyAgent) MyAgent->Stop();
  if (RigidBody* body = OwnBody()) body->SetKinematic(true);
  PlayOneOf(MyAudioSource.Get(), HitSound);
  SpawnEffect(HitCloseButton ? ButtonDiePrefab : DiePrefab, Object(), Object().Rotation());
  if (MyAnimator) MyAnimator->SetTrigger("Die");
  if (LastLoadingPanel) LastLoadingPanel->SetActive(true);
  StartRoutine(FadeLoadCredits());
  Dieded = true;
}

// Waiting limits contact damage to one hit per CoolDownTime. Starting is not tested, so touching
// the boss hurts before the fight as well.
void Lybra::OnCollisionEnter(const Collision& c) {
  if (Waiting || !c.object || c.object->Name() != names::kPlayerBody || Dieded) return;
  SendNamedMessage(PlayerCode, names::kHit, Damage);
  // The cool-down sends the boss off toward the world origin.
  if (MyAgent) MyAgent->SetDestination(Vec3(0));
  played = false;
  StartRoutine(Wait(CoolDownTime));
}

void Lybra::FIGHT() {
  Starting = false;
  musicAllowed_ = SettingsStore::GetInt(stored::kMusicOFF) != 1;
  if (RigidBody* body = OwnBody()) body->SetKinematic(false);
  if (MyAnimator) MyAnimator->SetBool("FightMode", true);
  PlayOneOf(MyAudioSource.Get(), BattleCry);
  StartRoutine(WaitingForceIE());
}

void Lybra::Hit(int damage) {
  if (Starting) return;  // nothing touches the boss while its army stands
  if (MyAnimator) MyAnimator->SetTrigger("Oof");
  PlayOneOf(MyAudioSource.Get(), HitSound);
  SpawnHitEffect(HitPrefab, Object(), HitPrefabTemp, Object().Rotation());
  HP -= damage;
}

void Lybra::Hit2(int damage) {
  if (Starting) return;
  HitCloseButton = true;
  if (MyAnimator) MyAnimator->SetTrigger("Oof");
  PlayOneOf(MyAudioSource.Get(), HitSound);
  SpawnHitEffect(ButtonDiePrefab, Object(), HitPrefabTemp, Object().Rotation());
  HP -= damage;
}

void Lybra::FreePlayer() {
  if (PlayerController) PlayerController->SetEnabled(false);
  if (PlayerRigid) PlayerRigid->SetKinematic(false);
  if (PlayerCharacterCollider) PlayerCharacterCollider->SetEnabled(false);
  if (PlayerRigidCollider) PlayerRigidCollider->SetEnabled(true);
}

void Lybra::GivePlayerBack() {
  if (PlayerController) PlayerController->SetEnabled(true);
  if (PlayerCharacterCollider) PlayerCharacterCollider->SetEnabled(true);
  if (PlayerRigidCollider) PlayerRigidCollider->SetEnabled(false);
  if (PlayerRigid) PlayerRigid->SetKinematic(true);
}

void Lybra::Push(Vec3 impulse) {
  if (PlayerRigid) PlayerRigid->AddImpulse(impulse);
}

RigidBody* Lybra::OwnBody() { return Object().GetComponent<RigidBody>(); }

Routine Lybra::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

Routine Lybra::FckOffWaitIE() {
  FckOffWait = true;
  co_await WaitSeconds(2);
  // The count is kept across runs: the rebuff after the fifth throw ever earns the trophy.
  if (SettingsStore::GetInt(stored::kThrown) >= kThrowsForTrophy && SettingsStore::GetInt(trophies::keys::kFckOff) != 1)
    trophies::Unlock(trophies::keys::kFckOff);
  FckOffWait = false;
}

Routine Lybra::FckedCoolDown() {
  SceneObject* body = FindWithTag(names::kPlayerTag);
  FckOffWait = true;
  co_await WaitSeconds(3);
  // A player who died in the air stays a free body; the death panel takes over.
  if (PlayerIsDead(body)) co_return;
  GivePlayerBack();
  FckedOff = false;
  FckOffWait = false;
  HittedPlayer = false;
  Animated = false;
}

Routine Lybra::PoweringUp() { return HoldFlag(ForceWait, WaitSeconds(2)); }

Routine Lybra::ForceCoolDown() {
  SceneObject* body = FindWithTag(names::kPlayerTag);
  ForceWait = true;
  co_await WaitSeconds(4);
  if (PlayerIsDead(body)) co_return;
  GivePlayerBack();
  HittedPlayer = false;
  Animated = false;
  ForceWait = true;
  WaitingForce = true;
  if (MyAgent) MyAgent->Resume();
  ok = false;
  co_await WaitingForceIE();
}

Routine Lybra::WaitingForceIE() { return HoldFlag(WaitingForce, WaitSeconds(4)); }

Routine Lybra::FadeLoadCredits() {
  co_await WaitSeconds(4);
  // Progress is stored before the scene changes.
  SettingsStore::SetInt(stored::kProgress, kFinishedStory);
  LoadScene(kCreditsScene);
}

}  // namespace zk
