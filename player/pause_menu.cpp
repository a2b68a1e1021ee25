// The pause menu: pause and resume, restart and exit, the cursor rule, numbered screenshots.
#include "player/pause_menu.h"

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(PauseMenu)

namespace {
constexpr const char* kWebPlayScene = "HTML 5";
constexpr double kLockSeconds = 1.0;        // real time
constexpr double kScreenshotSeconds = 2.0;  // real time
}  // namespace

void PauseMenu::Describe(Describer& d) {
  d.PerScene("Pausemenu", Pausemenu);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("ThisScene", ThisScene);
  d.PerScene("ScreenShot", ScreenShot);
  d.PerScene("CamCode", CamCode);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("Player", Player);
  d.Runtime("paused", paused);
  d.Runtime("Waiting", Waiting);
  d.Runtime("ScreenShotCoolDown", ScreenShotCoolDown);
  d.Runtime("i", i);
  d.Op("Resume", &PauseMenu::Resume);
  d.Op("Restart", &PauseMenu::Restart);
  d.Op("Exit", &PauseMenu::Exit);
}

std::string PauseMenu::ScreenshotPath(int number) {
  // No separator between the data path and the name: the game has always saved them like this,
  // next to the data directory, with names beginning with that directory's own name.
  return App::DataPath() + "Zarnik_" + std::to_string(number) + ".png";
}

void PauseMenu::Update() {
  if (Input::ButtonDown("Screenshot") && !ScreenShotCoolDown) TakeScreenshot();
  ApplyCursorRule();
  if (Waiting) return;
  if (Input::ButtonUp("Cancel") && !paused && PlayerAlive()) {
    if (Pausemenu) Pausemenu->SetActive(true);
    SetScripts(false);
    Time::SetTimeScale(0);
    StartRoutine(Wait(static_cast<float>(kLockSeconds)));
    paused = true;
  }
  // The lock just started keeps the same release from closing the panel again.
  if (!Waiting && Input::ButtonUp("Cancel") && paused && PlayerAlive()) {
    SetScripts(true);
    if (Pausemenu) Pausemenu->SetActive(false);
    Time::SetTimeScale(1);
    StartRoutine(Wait(static_cast<float>(kLockSeconds)));
    paused = false;
  }
}

void PauseMenu::TakeScreenshot() {
  std::string path = ScreenshotPath(i);
  while (App::FileExists(path)) path = ScreenshotPath(++i);  // never overwrite an earlier one
  App::CaptureScreenshot(path);
  StartRoutine(ScreenShotCoolDownIE());
  ++i;
}

void PauseMenu::ApplyCursorRule() {
  if (paused) {
    Cursor::SetLocked(false);
    if (CamCode) CamCode->SetEnabled(false);
    Cursor::SetVisible(true);
  } else if (!Input::IsAndroid() && !Cursor::Locked()) {
    Cursor::SetLocked(true);
    Cursor::SetVisible(false);
  }
}

bool PauseMenu::PlayerAlive() const { return Player && Player->Name() == names::kPlayerBody; }

void PauseMenu::SetScripts(bool on) {
  if (CamCode) CamCode->SetEnabled(on);
  if (PlayerCode) PlayerCode->SetEnabled(on);
}

void PauseMenu::Resume() {
  if (Pausemenu) Pausemenu->SetActive(false);
  SetScripts(true);
  Time::SetTimeScale(1);
  paused = false;
}

void PauseMenu::Restart() {
  if (Pausemenu) Pausemenu->SetActive(false);
  Time::SetTimeScale(1);
  paused = false;
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene(ThisScene);
}

void PauseMenu::Exit() {
  if (Pausemenu) Pausemenu->SetActive(false);
  Time::SetTimeScale(1);
  paused = false;
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene(ThisScene == kWebPlayScene ? "MainMenuWebGL" : "MainMenu");
}

Routine PauseMenu::Wait(float Time) {
  Waiting = true;
  co_await WaitRealSeconds(Time);
  Waiting = false;
}

Routine PauseMenu::ScreenShotCoolDownIE() {
  ScreenShotCoolDown = true;
  if (ScreenShot) ScreenShot->SetActive(true);
  co_await WaitRealSeconds(kScreenshotSeconds);
  if (ScreenShot) ScreenShot->SetActive(false);
  ScreenShotCoolDown = false;
}

}  // namespace zk
