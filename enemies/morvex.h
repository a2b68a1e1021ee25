// The loot ad: looks, wakes and chases like an ad but never hurts; its use hands out a kit or,
// with no kit, points to the level controller (a key in the key room).
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class Morvex : public Script {
  ZK_SCRIPT(Morvex)
 public:
  // Per-scene (of these the Script changes only HP).
  bool Spawned = false;          // wakes at once instead of waiting for the player to come near
  bool HPKit = false;            // the reward includes "Heal" 40
  bool AmmoKit = false;          // the reward includes "Resupply" 20
  bool DownloadButton = false;   // battle cry once at start instead of at the start of the chase
  int HP = 0;
  float Range = 0;               // wake distance, world units
  Ref<AudioSource> MyAudioSource;
  TemplateRef HitPrefab;
  TemplateRef DiePrefab;
  TemplateRef SuccessPrefab;     // spawned where the reward was handed out
  Ref<NavAgent> MyAgent;
  Ref<SceneObject> UI;           // the picture object, with a mesh renderer
  TextureRef UI1, UI2;
  std::vector<ClipRef> BattleCry;
  // Run-time.
  Ref<SceneObject> Player, Target;
  Ref<SceneObject> HitPrefabTemp;
  Ref<Script> ManagerCode;       // empty in a scene without a level controller
  Ref<Script> PlayerCode;
  Ref<MeshRenderer> UIMeshRenderer;
  bool NowUI1 = true, NowUI2 = false;
  bool played = false;
  bool Playerded = false;
  bool Keyed = false;            // the reward has been handed out
  bool Far = true;
  bool GOD = false;
  bool DontMove = false;

  void Start() override;
  void Update() override;
  void Hit(int damage);
  void ACTION();
  void Describe(Describer& d) override;

  Routine ADUI1();
  Routine ADUI2();

 private:
  void PlayBattleCry();
  bool PlayerIsDead() const;
};

}  // namespace zk
