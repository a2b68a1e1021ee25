// The ad enemy.
#include "enemies/ad.h"

#include <algorithm>

#include "vocabulary/damage.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(AD)

namespace {
// Sound variety: one of the first four clips.
constexpr int kSoundChoices = 4;
constexpr int kActionDamage = 20;
constexpr int kContactTheft = -5;
constexpr int kActionTheft = -40;
constexpr const char* kButtonShotsCounter = stored::kButtonShots;
constexpr int kButtonShotsForTrophy = 5;
constexpr int kPunchDamage = damage::kPunch;
}  // namespace

void AD::Describe(Describer& d) {
  d.PerScene("FakeAmmo", FakeAmmo);
  d.PerScene("Spawned", Spawned);
  d.PerScene("DownloadButton", DownloadButton);
  d.PerScene("Score", Score);
  d.PerScene("HP", HP);
  d.PerScene("Damage", Damage);
  d.PerScene("CoolDownTime", CoolDownTime);
  d.PerScene("Range", Range);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("DiePrefab", DiePrefab);
  d.PerScene("ButtonDiePrefab", ButtonDiePrefab);
  d.PerScene("MyAgent", MyAgent);
  d.PerScene("UI", UI);
  d.PerScene("UI1", UI1);
  d.PerScene("UI2", UI2);
  d.PerScene("BattleCry", BattleCry);
  d.PerScene("HitSound", HitSound);
  d.Runtime("Player", Player);
  d.Runtime("Target", Target);
  d.Runtime("ManagerCode", ManagerCode);
  d.Runtime("HitPrefabTemp", HitPrefabTemp);
  d.Runtime("PlayerCode", PlayerCode);
  d.Runtime("UIMeshRenderer", UIMeshRenderer);
  d.Runtime("Waiting", Waiting);
  d.Runtime("Far", Far);
  d.Runtime("NowUI1", NowUI1);
  d.Runtime("NowUI2", NowUI2);
  d.Runtime("played", played);
  d.Runtime("Playerded", Playerded);
  d.Runtime("HitCloseButton", HitCloseButton);
  d.Runtime("GOD", GOD);
  d.Runtime("DontMove", DontMove);
  d.Runtime("LastDamageHand", LastDamageHand);
  d.Op(names::kHit, &AD::Hit);
  d.Op(names::kHit2, &AD::Hit2);
  d.Op(names::kAction, &AD::ACTION);
}

void AD::Start() {
  // An ad placed at the scene's root has no parent to take the flags from: both stay false.
  if (SceneObject* parent = Object().Parent()) {
    GOD = parent->Name().find(names::kGod) != std::string::npos;
    DontMove = parent->Name().find(names::kDontMove) != std::string::npos;
  }
  Player = FindWithTag(names::kMainCamera);
  Target = FindWithTag(names::kAITarget);
  if (SceneObject* manager = FindWithTag(names::kManager)) ManagerCode = manager->FirstScript();
  if (Player) PlayerCode = Player->FirstScript();
  FacePlayer();
  if (UI) UIMeshRenderer = UI->GetComponent<MeshRenderer>();
  if (DownloadButton) PlayOneOf(BattleCry);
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

  if (UI && Player) UI->LookAt(Player->Position());

  if (NowUI1 && !NowUI2) {
    if (UIMeshRenderer) UIMeshRenderer->SetMainTexture(UI1);
    StartRoutine(ADUI1());
  }
  if (!NowUI1 && NowUI2) {
    if (UIMeshRenderer) UIMeshRenderer->SetMainTexture(UI2);
    StartRoutine(ADUI2());
  }

  if (Player) {
    const float d = Distance(Object().Position(), Player->Position());
    if ((d < Range && Far) || (Spawned && Far && !Playerded)) Far = false;
  } else if (Spawned && Far && !Playerded) {
    Far = false;
  }

  if (PlayerIsDead()) {
    if (MyAgent) MyAgent->Stop();
    Playerded = true;
  }

  if (!Waiting && !Far && !Playerded && !DontMove) {
    if (!played && !DownloadButton) {
      PlayOneOf(BattleCry);
      played = true;
    }
    if (MyAgent && Target) MyAgent->SetDestination(Target->Position());
  }

  if (HP <= 0) {
    if (ManagerCode && !DownloadButton) SendNamedMessage(ManagerCode, names::kAddKey, 2 * Score);
    PlayOneOf(HitSound);
    SpawnEffect(HitCloseButton ? ButtonDiePrefab : DiePrefab, false);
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
  SpawnEffect(HitPrefab, true);
  Far = false;
  if (!GOD) HP -= damage;
  // Every plain hit overwrites it: only a punch as the last plain hit earns "BareHands".
  LastDamageHand = damage == kPunchDamage;
}

void AD::Hit2(int damage) {
  // Sent for fake download buttons too, unlike the points of plain hits and death.
  if (ManagerCode) SendNamedMessage(ManagerCode, names::kAddKey, 3 * Score);
  HitCloseButton = true;
  // The counter spans every ad, scene and run on this device.
  const int shots = SettingsStore::GetInt(kButtonShotsCounter) + 1;
  SettingsStore::SetInt(kButtonShotsCounter, shots);
  if (shots == kButtonShotsForTrophy) trophies::Unlock(trophies::keys::kButtonShot);
  SpawnEffect(HitPrefab, true);
  if (!GOD) HP -= damage;
}

void AD::ACTION() {
  if (PlayerIsDead() || Object().IsDestroyed()) return;
  if (FakeAmmo) SendNamedMessage(PlayerCode, names::kResupply, kActionTheft);
  else SendNamedMessage(PlayerCode, names::kHit, kActionDamage);
  PlayOneOf(HitSound);
  SpawnEffect(DiePrefab, false);
  Destroy(&Object());
}

Routine AD::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

Routine AD::ADUI1() {
  NowUI1 = false;
  co_await WaitSeconds(1);
  NowUI2 = true;
}

Routine AD::ADUI2() {
  NowUI2 = false;
  co_await WaitSeconds(1);
  NowUI1 = true;
}

void AD::PlayOneOf(const std::vector<ClipRef>& clips) {
  // A list shorter than four draws among what it has; an empty one plays nothing.
  const int choices = std::min<int>(kSoundChoices, static_cast<int>(clips.size()));
  if (choices == 0) return;
  const ClipRef& clip = clips[Random::Range(0, choices)];
  if (MyAudioSource) MyAudioSource->PlayOneShot(clip);
}

void AD::SpawnEffect(const TemplateRef& templ, bool keepAsHit) {
  if (templ.Empty()) return;
  SceneObject* effect = Instantiate(templ, Object().Position(), Quat(1, 0, 0, 0));
  if (keepAsHit) HitPrefabTemp = effect;
}

bool AD::PlayerIsDead() const { return Player && Player->Name() == names::kDead; }

}  // namespace zk
