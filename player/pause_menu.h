// The pause panel opened and closed with "Cancel", the cursor rule, and numbered screenshots.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class PauseMenu : public Script {
  ZK_SCRIPT(PauseMenu)
 public:
  // Per-scene.
  Ref<SceneObject> Pausemenu;      // the pause panel, inactive during play
  Ref<SceneObject> LoadingPanel;   // shown before a scene is loaded
  std::string ThisScene;           // loaded again by Restart; "HTML 5" is the web build's play scene
  Ref<SceneObject> ScreenShot;     // the notice shown after a screenshot
  Ref<Script> CamCode;             // optional camera-look Script, off while paused
  Ref<Script> PlayerCode;          // the player's movement Script, off while paused
  Ref<SceneObject> Player;         // the player's body; pausing works only while it is "FPSController"

  // Run-time.
  bool paused = false;
  bool Waiting = false;            // the one-second lock after opening or closing by button
  bool ScreenShotCoolDown = false; // a screenshot was taken less than 2 s (real time) ago
  int i = 1;                       // the next screenshot number to try

  void Update() override;
  void Describe(Describer& d) override;

  void Resume();
  void Restart();
  void Exit();

  Routine Wait(float Time);        // real time
  // Real time; shows the notice once the picture at `path` is on disk, or says that it failed.
  Routine ScreenShotCoolDownIE(std::string path);

  // The file the screenshot number `number` goes to.
  static std::string ScreenshotPath(int number);

 private:
  void TakeScreenshot();
  void ApplyCursorRule();
  bool PlayerAlive() const;
  void SetScripts(bool on);
  Text* NoticeText() const;  // the notice's text, on it or on a child

  std::string savedText_;  // the notice's own text, put back after a failure
};

}  // namespace zk
