// The loot ad.
#include "enemies/morvex.h"

#include <algorithm>

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(Morvex)

namespace {
constexpr int kSoundChoices = 4;  // sound variety: one of the first four clips
constexpr int kHeal = 40;
constexpr int kResupply = 20;
constexpr int kPoints = 7000;
}  // namespace

void Morvex::Describe(Describer& d) {
  d.PerScene("Spawned", Spawned);
  d.PerScene("HPKit", HPKit);
  d.PerScene("AmmoKit", AmmoKit);
  d.PerScene("DownloadButton", DownloadButton);
  d.PerScene("HP", HP);
  d.PerScene("Range", Range);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("DiePrefab", DiePrefab);
  d.PerScene("SuccessPrefab", SuccessPrefab);
  d.PerScene("MyAgent", MyAgent);
  d.PerScene("UI", UI);
  d.PerScene("UI1", UI1);
  d.PerScene("UI2", UI2);
  d.PerScene("BattleCry", BattleCry);
  d.Runtime("Player", Player);
  d.Runtime("Target", Target);
  d.Runtime("HitPrefabTemp", HitPrefabTemp);
  d.Runtime("ManagerCode", ManagerCode);
  d.Runtime("PlayerCode", PlayerCode);
  d.Runtime("UIMeshRenderer", UIMeshRenderer);
  d.Runtime("NowUI1", NowUI1);
  d.Runtime("NowUI2", NowUI2);
  d.Runtime("played", played);
  d.Runtime("Playerded", Playerded);
  d.Runtime("Keyed", Keyed);
  d.Runtime("Far", Far);
  d.Runtime("GOD", GOD);
  d.Runtime("DontMove", DontMove);
  d.Op(names::kHit, &Morvex::Hit);
  d.Op(names::kAction, &Morvex::ACTION);
}

void Morvex::Start() {
  // At the scene's root there is no parent to take the flags from: both stay false.
  if (SceneObject* parent = Object().Parent()) {
    GOD = parent->Name().find(names::kGod) != std::string::npos;
    DontMove = parent->Name().find(names::kDontMove) != std::string::npos;
  }
  if (SceneObject* manager = FindWithTag(names::kManager)) ManagerCode = manager->FirstScript();
  Player = FindWithTag(names::kMainCamera);
  if (Player) PlayerCode = Player->FirstScript();
  Target = FindWithTag(names::kAITarget);
  if (UI) UIMeshRenderer = UI->GetComponent<MeshRenderer>();
  if (DownloadButton) PlayBattleCry();
}

void Morvex::Update() {
  // Handed out or destroyed earlier in this frame: nothing more until the end of the frame frees it.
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

  const bool near = Player && Distance(Object().Position(), Player->Position()) < Range;
  if ((near && Far) || (Spawned && Far && !Playerded)) Far = false;

  if (PlayerIsDead()) {
    if (MyAgent) MyAgent->Stop();
    Playerded = true;
  }

  if (!Playerded && !Far && !DontMove) {
    // With no contact step nothing clears `played` again: a loot ad cries once, on its first chase.
    if (!played && !DownloadButton) {
      PlayBattleCry();
      played = true;
    }
    if (MyAgent && Target) MyAgent->SetDestination(Target->Position());
  }

  if (HP <= 0) {
    // Beaten rather than used: no sound, no points, no reward.
    if (!DiePrefab.Empty()) Instantiate(DiePrefab, Object().Position(), Quat(1, 0, 0, 0));
    Destroy(&Object());
  }
}

void Morvex::Hit(int damage) {
  Far = false;
  if (!HitPrefab.Empty()) HitPrefabTemp = Instantiate(HitPrefab, Object().Position(), Quat(1, 0, 0, 0));
  if (!GOD) HP -= damage;
}

void Morvex::ACTION() {
  // A second use before the end of the frame frees the object finds `Keyed` set.
  if (Keyed || PlayerIsDead()) return;
  if (!HPKit && !AmmoKit) SendNamedMessage(ManagerCode, names::kAddKey, kPoints);
  if (HPKit) SendNamedMessage(PlayerCode, names::kHeal, kHeal);
  if (AmmoKit) SendNamedMessage(PlayerCode, names::kResupply, kResupply);
  if (!SuccessPrefab.Empty()) Instantiate(SuccessPrefab, Object().Position(), Quat(1, 0, 0, 0));
  Destroy(&Object());
  Keyed = true;
}

Routine Morvex::ADUI1() {
  NowUI1 = false;
  co_await WaitSeconds(1);
  NowUI2 = true;
}

Routine Morvex::ADUI2() {
  NowUI2 = false;
  co_await WaitSeconds(1);
  NowUI1 = true;
}

void Morvex::PlayBattleCry() {
  // A list shorter than four draws among what it has; an empty one plays nothing.
  const int choices = std::min<int>(kSoundChoices, static_cast<int>(BattleCry.size()));
  if (choices == 0) return;
  const ClipRef& clip = BattleCry[Random::Range(0, choices)];
  if (MyAudioSource) MyAudioSource->PlayOneShot(clip);
}

bool Morvex::PlayerIsDead() const { return Player && Player->Name() == names::kDead; }

}  // namespace zk
