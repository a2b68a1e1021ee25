// The training robot of the tutorial: its control hint, waking when the player comes within
// 3 units, 14 seconds of grace, then 50 damage to the player every frame until it is destroyed.
#pragma once

#include "platform/platform.h"

namespace zk {

class Cellbot : public Script {
  ZK_SCRIPT(Cellbot)
 public:
  // Per-scene.
  Ref<SceneObject> Player;          // the player's transform, whose distance wakes the robot
  Ref<Script> PlayerCode;           // a Script on the player's camera; receives "Hit"
  Ref<AudioSource> MyAudioSource;
  ClipRef CellBot4;                 // the voice line played once on waking
  TemplateRef HitPrefab;            // spawned at the robot on every hit
  Ref<Animator> ParentAnimator;     // the stand's animation: "Next" on waking and on death
  Ref<Text> MainText;               // the control hint
  Ref<Animator> MainTextAnimator;   // "Show" on start, "Hide" on death
  Ref<Text> CountdownText;          // optional: the seconds left of the grace, while it runs
  // Run-time.
  Ref<SceneObject> HitPrefabTemp;   // the last hit effect spawned
  int HP = 30;
  bool Waiting = false;             // the 14-second grace period runs
  bool Neared = false;              // the robot has woken
  double graceEnds = 0;             // game time at which the grace is over

  // The countdown's line for the seconds left (whole seconds, rounded up).
  static std::string CountdownLine(double secondsLeft);
  // The robot struck after its grace (the player dies of it): the next tutorial room starts
  // again at the robot. Taking the flag clears it.
  static bool TakeRetryAtRobot();
  static void ForgetRetry();

  void Start() override;
  void Update() override;
  void Hit(int damage);
  void Describe(Describer& d) override;

  Routine Wait();  // 14 seconds of game time on Waiting
};

}  // namespace zk
