// The tutorial's elevator: the screenshot hint, and once used, the hand holstered for 10 s and
// 14 s more before the hands-free microphone can be used.
#pragma once

#include "platform/platform.h"

namespace zk {

class Elevator : public Script {
  ZK_SCRIPT(Elevator)
 public:
  // Per-scene.
  Ref<Animator> ParentAnimator;    // the elevator's animation: trigger "Next"
  Ref<Animator> Hand;              // the player's hand: boolean "Holester"
  Ref<BoxCollider> Handsfree;        // the microphone's collider, off until enabled here
  Ref<Text> MainText;
  Ref<Animator> MainTextAnimator;  // triggers "Show", "Hide"
  // Run-time.
  bool Waiting = false;   // the first 10 seconds after the use
  bool Waiting2 = false;  // the 14 seconds after those
  bool Pressed = false;   // the elevator has been used
  bool ok = false;        // the hand is back and the second wait has started

  void Start() override;
  void Update() override;
  void ACTION();
  void Describe(Describer& d) override;

  Routine Wait(float Time);   // seconds of game time, on Waiting
  Routine Wait2(float Time);  // seconds of game time, on Waiting2
};

}  // namespace zk
