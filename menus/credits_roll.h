// The credits scenes' Script: the names roll up the screen, and Escape (or the back button, or
// the end of the roll where it is set) returns to the menu.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class CreditsRoll : public Script {
  ZK_SCRIPT(CreditsRoll)
 public:
  // Per-scene.
  Ref<UIRect> Roll;                 // the column of names that moves up
  float Speed = 40;                 // reference pixels per second
  float ReturnAfter = 0;            // seconds of game time before going back by itself; 0 = never
  std::string BackScene = "MainMenu";
  Ref<SceneObject> LoadingPanel;
  // Run-time.
  float elapsed = 0;                // seconds of game time since the scene started
  bool leaving = false;

  void Start() override;
  void Update() override;
  void Back();
  void Describe(Describer& d) override;
};

}  // namespace zk
