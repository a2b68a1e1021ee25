// The waiting scene's Script: a timed return to the web menu, the hint, and Escape.
#include "menus/level_loader.h"

namespace zk {

ZK_REGISTER_SCRIPT(LevelLoader)

namespace {
constexpr const char* kMenuScene = "MainMenuWebGL";
}

void LevelLoader::Describe(Describer& d) {
  d.PerScene("WaitTime", WaitTime);
  d.PerScene("loadingPanel", loadingPanel);
  d.PerScene("confirmation", confirmation);
}

void LevelLoader::Start() {
  Cursor::SetVisible(false);
  StartRoutine(Wait());
}

Routine LevelLoader::Wait() {
  co_await WaitSeconds(WaitTime);
  BackToMenu();
}

void LevelLoader::Update() {
  if (confirmation) confirmation->SetBool("Show", Input::AnyKey());
  if (Input::KeyUp("escape")) BackToMenu();
}

void LevelLoader::BackToMenu() {
  if (loadingPanel) loadingPanel->SetActive(true);
  LoadScene(kMenuScene);
}

}  // namespace zk
