// The final boss, "Libre" to the player: invulnerable and rebuffing while its army lives, then
// chasing, lifting and striking the player until its health is gone and the credits roll.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class Lybra : public Script {
  ZK_SCRIPT(Lybra)
 public:
  // Per-scene (of these the Script changes only HP).
  Ref<Slider> HPSlider;                    // 0 to 1: HP / 500
  Ref<Text> HPText;
  Ref<SceneObject> Player;                 // the player's body
  Ref<RigidBody> PlayerRigid;              // kinematic in normal play; free while thrown or lifted
  Ref<AudioSource> MySource;               // switched on every frame once the fight has begun
  Ref<CapsuleCollider> PlayerRigidCollider;      // on while the player is a free body
  Ref<CapsuleCollider> PlayerCharacterCollider;  // the walking collider; off while free
  Ref<Script> PlayerCode;                  // the player's CameraAttack
  Ref<Script> PlayerController;            // the player's movement and look
  TemplateRef Force;                       // effect at the player as a force attack starts
  Ref<SceneObject> Target;                 // the chase destination
  int HP = 0;
  int Damage = 0;                          // sent with "Hit" on contact
  float CoolDownTime = 0;                  // seconds of game time after a contact
  Ref<AudioSource> MyAudioSource;
  TemplateRef HitPrefab;
  TemplateRef DiePrefab;
  TemplateRef ButtonDiePrefab;
  Ref<NavAgent> MyAgent;
  Ref<Animator> MyAnimator;
  Ref<SceneObject> UI;                     // turned to face the player every frame
  std::vector<ClipRef> BattleCry;
  std::vector<ClipRef> HitSound;
  std::vector<ClipRef> FckOff;             // spoken rebuffs
  Ref<SceneObject> LastLoadingPanel;
  // Run-time.
  Ref<SceneObject> ForceTemp;
  Ref<SceneObject> HitPrefabTemp;
  bool Waiting = false;
  bool WaitingForce = true;
  bool played = false;
  bool Playerded = false;
  bool HitCloseButton = false;
  bool Starting = true;
  bool FckedOff = false;
  bool FckOffWait = false;
  bool HittedPlayer = false;
  bool Animated = false;
  bool ForceWait = false;
  bool ok = false;
  bool Dieded = false;

  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void FIGHT();
  void Hit(int damage);
  void Hit2(int damage);
  void Describe(Describer& d) override;

  Routine Wait(float Time);
  Routine FckOffWaitIE();
  Routine FckedCoolDown();
  Routine PoweringUp();
  Routine ForceCoolDown();
  Routine WaitingForceIE();
  Routine FadeLoadCredits();

 private:
  void RebuffAndThrow();
  void ForceAttack();
  void Die();
  // Takes the player's control away: the body becomes a free physics body.
  void FreePlayer();
  // Gives it back: controller on, walking collider on, free collider off, body kinematic.
  void GivePlayerBack();
  void Push(Vec3 impulse);
  RigidBody* OwnBody();
  // The fight's music plays only for a player who has not switched music off in the menu.
  bool musicAllowed_ = true;
};

}  // namespace zk
