// The tutorial room's controller: the move and look texts, the robot's second line, the two
// tutorial trophies, and the exit once the microphone has ended the talk.
#pragma once

#include "platform/platform.h"

namespace zk {

class Room1 : public Script {
  ZK_SCRIPT(Room1)
 public:
  // Per-scene.
  Ref<Text> MainText;
  Ref<Animator> MainTextAnimator;  // triggers "Show", "Next", "Hide"
  Ref<Animator> MyAnimator;        // the tutorial sequence: trigger "Next"
  Ref<AudioSource> CellbotAudio;   // plays the robot's second line
  ClipRef Cellbot2;
  Ref<AudioSource> Room;           // the room's own sound, switched on at start
  Ref<SceneObject> Player;         // the player's body
  Ref<SceneObject> ST;             // shown when the tutorial ends
  Ref<SceneObject> LoadingPanel;
  Ref<SceneObject> C;              // shown only in cheat mode
  Ref<SceneObject> Talk;           // optional: the opening talk, not heard again on a retry at the robot
  Ref<SceneObject> RetryPoint;     // optional: where a retry after the robot's kill puts the player
  // Run-time.
  bool Tut1 = false;     // the player has moved
  bool Tut2 = false;     // the player has looked around after moving
  bool Waiting = false;  // the 85-second wait runs
  bool done = false;     // the robot's second line has started
  bool ended = false;    // the microphone has ended the tutorial
  bool retried = false;  // this start is a retry after the robot's kill

  void Start() override;
  void Update() override;
  void Ended();
  void Describe(Describer& d) override;

  Routine Wait(float Time);  // seconds of game time

 private:
  void LookedAround();
};

}  // namespace zk
