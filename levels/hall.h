// The hall before the boss: a trap that locks the player in once armed, a text and a trophy
// 110 seconds later, and the way on at the far end.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace zk {

class Hall : public Script {
  ZK_SCRIPT(Hall)
 public:
  // Per-scene.
  TextureRef warning;                 // icon of the upload-failure notice
  Ref<SceneObject> Player;            // its world x springs the trap
  Ref<SceneObject> Player2;           // its world z leads on
  Ref<Animator> HallAnimator;         // the trap: off in the scene, switched on to play it
  Ref<SceneObject> LoadingPanel;
  Ref<Animator> MainTextAnimator;     // "Show" reveals the hall's text
  Ref<Text> TrapTimeText;             // optional: while locked in, when the gates lift
  // Run-time.
  bool Jailed = false;                // the trap has been sprung
  bool Wait = true;                   // the trap is not armed yet
  bool connected = false;             // the game service answered the session check
  double trapEnds = 0;                // game time at which the trap's wait is over

  // The line shown while locked in, with the whole seconds left (rounded up).
  static std::string TrapTimeLine(double secondsLeft);

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  Routine Arm();                      // 15 seconds of real time
  Routine CheckSession();             // after 4 seconds of game time
  Routine Trap();                     // 110 seconds of game time

  // The answer to the trophy's upload: a log line and a notice.
  static void TrophyUploaded(bool success, const TextureRef& warningIcon);
};

}  // namespace zk
