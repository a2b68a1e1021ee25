// A scoring floor tile of the streamer show: green, red or its own colour at random; a player
// standing on it wins or loses points every two seconds.
#pragma once

#include "platform/platform.h"

namespace zk {

class QuirboSolid : public Script {
  ZK_SCRIPT(QuirboSolid)
 public:
  // Per-scene.
  Ref<MeshRenderer> myRenderer;  // its first material shows the tile's colour
  Color defaultColor;            // the neutral colour
  // Run-time.
  Ref<Script> ManagerCode;       // empty in a scene without a level controller
  int isGood = 0;                // 1 green (winning), -1 red (losing), 0 neutral
  bool Waiting = false;          // ignores "Walking" for 2 seconds after answering it

  void Start() override;
  void Walking();
  void Describe(Describer& d) override;

  Routine Goodness();
  Routine Wait(float Time);

  static constexpr int kWin = 10000;
  // Each colour starts the next draw as a new Routine when its time is up.
  void StartGoodness() { StartRoutine(Goodness()); }
  static constexpr int kLoss = -20000;
};

}  // namespace zk
