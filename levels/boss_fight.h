// The boss fight's level controller: a 20-second intro through its own camera, the boss's army
// to wear down, then the call to fight.
#pragma once

#include "levels/ad_spawner.h"
#include "levels/spawn_table.h"
#include "platform/platform.h"

namespace zk {

class BossFight : public Script {
  ZK_SCRIPT(BossFight)
 public:
  StandardTable table;
  AdSpawner spawner{*this, table};
  // Per-scene.
  Ref<SceneObject> Player;       // the player's body; inactive during the intro
  Ref<Script> PlayerCode;        // the player's CameraAttack; receives "Hit" when fallen out
  Ref<AudioSource> MusicPlayer;
  Ref<SceneObject> FirstCam;     // the intro camera
  Ref<SceneObject> Canvas;       // the heads-up display; inactive during the intro
  Ref<Script> LybraCode;         // the boss; receives "FIGHT"
  Ref<Text> ScoreText;           // the army's strength
  Ref<Slider> ScoreSlider;       // 0 to 1
  // Run-time.
  int Score = 20000;             // the army's remaining strength
  bool FirstWaited = true;       // intro running, or the army defeated: no spawning, no display
  bool CalledToFight = false;

  // The intro plays in full once per run of the game; on a retry Enter, a click or Escape skips
  // it to the fight's start. Tests forget it to begin a fresh session.
  static bool IntroSeen();
  static void ForgetIntro();
  // The army has fallen in this attempt (or a retry of it): in the relaxed story a retry starts at
  // the boss. A fresh attempt (a new game that comes here again) forgets it.
  static bool ArmyFell();

  void Start() override;
  void Update() override;
  void AddKey(int points);
  void Describe(Describer& d) override;

  Routine Intro();
};

}  // namespace zk
