// The player's Script on the camera: health, magazine and reserve, the display, death and the
// restart, and the attacks (plain punch, power punch, shot, inspect, reload).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

// The health bar's colour at `hp` (0 to 100): green while healthy, amber from 60 down, red under
// 30, so the danger reads at a glance. The bar's own transparency is kept.
Color HealthBarColour(int hp, float alpha = 1.0f);

class CameraAttack : public Script {
  ZK_SCRIPT(CameraAttack)
 public:
  // The lines of the death panel, one drawn at random on death.
  static constexpr std::array<const char*, 11> kDeathLines = {
      "Being alive isn't easy...",
      "Good Night",
      "Sleep well, in fact, Don't wake up",
      "No one remembers you...",
      "Yeah you just died bro",
      "HP = 0;",
      "You didn't make it",
      "No way!",
      "Apparently you are dead.",
      "There are no doctors here.",
      "This ending was bad.",
  };

  // Per-scene.
  LayerMask Shootables;                 // what punches and shots can strike
  Ref<SceneObject> Player;              // the player's body, renamed "Dead" on death
  std::string ThisScene;                // loaded again when the dead player restarts
  Ref<Animator> PlayerUIAnimator;       // the first-person hands and gun
  TemplateRef HolePrefab;               // the mark left by punches and shots
  std::vector<ClipRef> PunchSound;
  std::vector<ClipRef> PowerPunchSound;
  std::vector<ClipRef> ShootSound;
  std::vector<ClipRef> ReloadSound;
  std::vector<ClipRef> InspectSound;
  std::vector<ClipRef> OofSound;
  Ref<Animator> DamageUI;               // the damage flash
  Ref<Text> AmmoText;
  Ref<Text> HPText;
  Ref<Slider> HPSlider;                 // 0 to 1
  std::vector<Ref<SceneObject>> AmmoImages;  // ten bullet icons; icon i shown while ammo > i
  bool Starting = false;                // unarmed with 20 health (the story's first rooms)
  Ref<SceneObject> DieUI;
  Ref<Text> DieText;
  Ref<Text> PickText;
  Ref<Animator> PickTextAnimator;
  ClipRef HealthPickUp;
  ClipRef AmmoPickUp;
  Ref<Toggle> EndlessHP;                // optional: on = no health lost
  Ref<Toggle> EndlessAmmo;              // optional: on = shots use no bullets
  Ref<Script> PlayerControl;            // the body's movement and look controller
  Ref<Text> DifficultyText;             // optional: the story's difficulty, on the death panel

  // Run-time.
  Ref<Script> RayHitCode;               // first Script of the object below the player
  Ref<SceneObject> HolePrefabTemp;      // the last mark placed
  int ammo = 10;                        // magazine, 0 to 10
  int AmmoInventory = 10;               // reserve, 0 to 1000
  bool HasGun = true;                   // the gun is in the hands
  bool Waiting = false;                 // an attack, inspect or reload is in progress
  bool WaitingPunch = false;            // a punch is winding up
  bool DoTheRest = false;               // a power punch waits to strike
  bool DoTheRest1 = false;              // a plain punch waits to strike
  bool ForceReload = false;             // a forced reload is running
  RayHit hit;                           // shared by every ray; valid only within the step that cast it
  Ref<Behaviour> HitCode;               // the struck object's first switchable component
  Ref<AudioSource> MyAudioSource;
  int HP = 100;
  bool Dead = false;
  bool GetGun = true;                   // the gun is owned
  bool touchInput = false;              // on-screen controls instead of buttons
  bool shoot = false;
  bool reload = false;
  bool inspect = false;

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  void Hit(int Damage);
  void Heal(int amount);
  void Resupply(int amount);
  void HasAGun();
  // The forced reload: refills the magazine from the reserve and blocks attacks for 4.4 s.
  void Reload();
  // Called by the touch buttons with "shoot", "inspect" or "reload".
  void HoldDownThisInputForAFrame(const std::string& name);

  Routine ForceReloadIE();
  Routine Wait(float Time);
  Routine WaitPunch();
  Routine WaitPunch1();
  Routine TrueForAFrame(std::string name);

 private:
  void ReadAttackInputs();
  // The game is paused, or a panel holds the cursor: no attack may start.
  bool MenuHoldsInput() const;
  void LookBelow();
  void DrawDisplay();
  void Clamp();
  void PlainPunch();
  void Shoot();
  void GunBookkeeping();
  void PowerPunch();
  void Inspect();
  void ReloadByRequest();
  void Die();

  void PlaceHoleMark(const char* extraNamePart, float attachedScale);
  // Sends "Hit" with `damage` and tells the screen what it did (hit, kill, close button).
  void SendJudged(SceneObject& struck, int damage);
  // Plays one of the first `firstCount` clips of the list (fewer when the list is shorter).
  void PlayOneOf(const std::vector<ClipRef>& clips, std::size_t firstCount);
  void PlayOnce(const ClipRef& clip);
  void ShowIconsBelow(int count);
  void HideIconsFrom(int index);
  void SetTrigger(const Ref<Animator>& animator, const char* trigger);
  static bool IsOn(const Ref<Toggle>& toggle) { return toggle && toggle->isOn; }

  bool menuHolds_ = false;  // this frame: paused or a panel holds the cursor
  // "Submit" went down since the death panel came up: only its release restarts. A press made
  // before (the pad's A is also the jump) is no answer to a panel the player had not seen.
  bool submitPressedDead_ = false;
};

}  // namespace zk
