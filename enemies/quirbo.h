// The Quirbo creature of the streamer show: green (good) and red (bad) in turn, a rusher that
// bursts when it halts while red, or a shooter that fires volleys from its gun barrels.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class Quirbo : public Script {
  ZK_SCRIPT(Quirbo)
 public:
  // Per-scene.
  std::vector<Ref<SceneObject>> barrels;  // muzzle points; empty for a rusher
  TemplateRef bullet;                     // spawned at each barrel, carries Bullets
  int Score = 0;                          // hit while bad 1x, hit while good -4x, death 2x
  int HP = 0;
  int Damage = 0;                         // sent with "Hit" when a bad creature touches the player
  int Good = 0;                           // points when a good creature touches the player
  float CoolDownTime = 0;                 // seconds of game time after a contact
  Ref<AudioSource> MyAudioSource;
  TemplateRef HitPrefab;                  // on every hit, and when a rusher bursts
  TemplateRef DiePrefab;
  Ref<NavAgent> MyAgent;
  Ref<SceneObject> Face;                  // looks at the player; spins once the creature is done
  std::vector<ClipRef> BattleCry;
  std::vector<ClipRef> HitSound;
  Ref<MeshRenderer> myRenderer;           // its second material shows the goodness colour
  // Run-time.
  Ref<SceneObject> shootedBullet;
  Ref<SceneObject> Player, Target;
  Ref<Script> ManagerCode;                // empty in a scene without a level controller
  Ref<SceneObject> HitPrefabTemp;
  Ref<Script> PlayerCode;
  bool Waiting = false;
  bool played = false;
  bool Playerded = false;
  bool isGood = false;
  float GoodnessTime = 0;                 // seconds of the current colour phase
  bool done = false;                      // died or burst: no more chasing, dying or bursting

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void Hit(int damage);
  void Describe(Describer& d) override;

  Routine Goodness();
  Routine Shootings();
  Routine Wait(float Time);

  bool IsShooter() const { return !barrels.empty(); }
  // Below this speed (units per second) a red rusher counts as halted and bursts.
  static constexpr float kBurstSpeed = 0.85f;

 private:
  // Each cycle starts the next one as a new Routine when it ends.
  void StartGoodness() { StartRoutine(Goodness()); }
  void StartShootings() { StartRoutine(Shootings()); }
  void Recolour(Color c);
};

}  // namespace zk
