// The ad enemy: wakes near the player, chases, hurts on contact, scores points and dies.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class AD : public Script {
  ZK_SCRIPT(AD)
 public:
  // Per-scene (of these the Script changes only HP).
  bool FakeAmmo = false;         // steals spare ammunition instead of hurting
  bool Spawned = false;          // wakes at once instead of waiting for the player to come near
  bool DownloadButton = false;   // fake download button: one battle cry at start, no points for plain hits or death
  int Score = 0;                 // points unit: plain hit 1x, close-button hit 3x, death 2x
  int HP = 0;
  int Damage = 0;                // sent with "Hit" on contact
  float CoolDownTime = 0;        // seconds of game time after a contact
  float Range = 0;               // wake distance, world units
  Ref<AudioSource> MyAudioSource;
  TemplateRef HitPrefab;
  TemplateRef DiePrefab;
  TemplateRef ButtonDiePrefab;
  Ref<NavAgent> MyAgent;
  Ref<SceneObject> UI;           // the picture object, with a mesh renderer
  TextureRef UI1, UI2;
  std::vector<ClipRef> BattleCry;
  std::vector<ClipRef> HitSound;
  // Run-time.
  Ref<SceneObject> Player, Target;
  Ref<Script> ManagerCode;       // empty in a scene without a level controller
  Ref<SceneObject> HitPrefabTemp;
  Ref<Script> PlayerCode;
  Ref<MeshRenderer> UIMeshRenderer;
  bool Waiting = false;
  bool Far = true;
  bool NowUI1 = true, NowUI2 = false;
  bool played = false;
  bool Playerded = false;
  bool HitCloseButton = false;
  bool GOD = false;
  bool DontMove = false;
  bool LastDamageHand = false;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void Hit(int damage);
  void Hit2(int damage);
  void ACTION();
  void Describe(Describer& d) override;

  Routine Wait(float Time);
  Routine ADUI1();
  Routine ADUI2();

 private:
  // One of the first four clips of a list, on the ad's source.
  void PlayOneOf(const std::vector<ClipRef>& clips);
  void SpawnEffect(const TemplateRef& templ, bool keepAsHit);
  bool PlayerIsDead() const;
  // Turns the ad round the upright to face the player's camera.
  void FacePlayer();
};

}  // namespace zk
