// The ad's body, shared by the ad and the loot ad.
#include "enemies/ad_body.h"

#include "vocabulary/names.h"

namespace zk {

// Gives an ad its start-up links and its two-image picture. StartBody has to run before the first
// ShowPicture, which needs the player and renderer found there. ShowPicture runs every frame and,
// with the two routines, passes the turn between images through NowUI1 and NowUI2.
void AdBody::DescribeBody(Describer& d) {
  d.PerScene("Spawned", Spawned);
  d.PerScene("DownloadButton", DownloadButton);
  d.PerScene("HP", HP);
  d.PerScene("Range", Range);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("DiePrefab", DiePrefab);
  d.PerScene("MyAgent", MyAgent);
  d.PerScene("UI", UI);
  d.PerScene("UI1", UI1);
  d.PerScene("UI2", UI2);
  d.PerScene("BattleCry", BattleCry);
  d.Runtime("Player", Player);
  d.Runtime("Target", Target);
  d.Runtime("ManagerCode", ManagerCode);
  d.Runtime("HitPrefabTemp", HitPrefabTemp);
  d.Runtime("PlayerCode", PlayerCode);
  d.Runtime("UIMeshRenderer", UIMeshRenderer);
  d.Runtime("NowUI1", NowUI1);
  d.Runtime("NowUI2", NowUI2);
  d.Runtime("played", played);
  d.Runtime("Playerded", Playerded);
  d.Runtime("Far", Far);
  d.Runtime("GOD", GOD);
  d.Runtime("DontMove", DontMove);
}

void AdBody::StartBody() {
  // An ad placed at the scene's root has no parent to take the flags from: both stay false.
  if (SceneObject* parent = Object().Parent()) {
    // A substring test, so a parent whose name holds both words sets both flags: AD then loses no
    // HP and does not chase.
    GOD = parent->Name().find(names::kGod) != std::string::npos;
    DontMove = parent->Name().find(names::kDontMove) != std::string::npos;
  }
  Player = FindWithTag(names::kMainCamera);
  Target = FindWithTag(names::kAITarget);
  if (SceneObject* manager = FindWithTag(names::kManager)) ManagerCode = manager->FirstScript();
  if (Player) PlayerCode = Player->FirstScript();
  if (UI) UIMeshRenderer = UI->GetComponent<MeshRenderer>();
}

void AdBody::ShowPicture() {
  if (UI && Player) UI->LookAt(Player->Position());
  // One flag up means a flip is due. ADUI1 lowers its flag before it waits, so for that second
  // both are down and later frames start no further routine.
  if (NowUI1 && !NowUI2) {
    if (UIMeshRenderer) UIMeshRenderer->SetMainTexture(UI1);
    StartRoutine(ADUI1());
  }
  if (!NowUI1 && NowUI2) {
    if (UIMeshRenderer) UIMeshRenderer->SetMainTexture(UI2);
    StartRoutine(ADUI2());
  }
}

Routine AdBody::ADUI1() {
  NowUI1 = false;
  co_await WaitSeconds(1);
  NowUI2 = true;
}

Routine AdBody::ADUI2() {
  NowUI2 = false;
  co_await WaitSeconds(1);
  // Raised only after the wait, this starts the cycle again with UI1.
  NowUI1 = true;
}

}  // namespace zk
