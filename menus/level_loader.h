// The web build's waiting scene: back to the web menu after `WaitTime` seconds, or at once
// when the player lets go of Escape; a hint shows while any key is held.
#pragma once

#include "platform/platform.h"

namespace zk {

class LevelLoader : public Script {
  ZK_SCRIPT(LevelLoader)
 public:
  // Per-scene.
  int WaitTime = 0;                 // seconds of game time before returning to the menu
  Ref<SceneObject> loadingPanel;
  Ref<Animator> confirmation;       // boolean "Show": the hint while a key is held

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  Routine Wait();

 private:
  void BackToMenu();
};

}  // namespace zk
