// The pause menu: pause and resume, restart and exit, the cursor rule, numbered screenshots.
#include "player/pause_menu.h"

#include <filesystem>
#include <system_error>

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(PauseMenu)

namespace {
constexpr const char* kWebPlayScene = "HTML 5";
constexpr double kLockSeconds = 1.0;        // real time
constexpr double kScreenshotSeconds = 2.0;  // real time
constexpr const char* kScreenshotFailed = "Screenshot could not be saved";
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
  // Inside the data directory (the platform creates it when it is missing).
  return App::DataPath() + "/Zarnik_" + std::to_string(number) + ".png";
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
  StartRoutine(ScreenShotCoolDownIE(path));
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
  RetryScene(ThisScene);
}

void PauseMenu::Exit() {
  if (Pausemenu) Pausemenu->SetActive(false);
  Time::SetTimeScale(1);
  paused = false;
  if (LoadingPanel) LoadingPanel->SetActive(true);
  // The show's way out is the web menu, but from the death panel of a show played on the desktop
  // it is the main menu: the web menu offers the full game to a player who has it.
  const bool webMenu = ThisScene == kWebPlayScene && (PlayerAlive() || Input::IsWebBuild());
  LoadScene(webMenu ? "MainMenuWebGL" : "MainMenu");
}

Routine PauseMenu::Wait(float Time) { return HoldFlag(Waiting, WaitRealSeconds(Time)); }

Routine PauseMenu::ScreenShotCoolDownIE(std::string path) {
  ScreenShotCoolDown = true;
  // The picture is written once this frame has been drawn: the notice tells what came of it.
  co_await EndOfFrame();
  const bool saved = App::FileExists(path);
  std::error_code ec;
  const std::string shown = std::filesystem::absolute(path, ec).string();
  App::Log(saved ? "Screenshot saved: " + (ec ? path : shown) : "Screenshot could not be saved: " + (ec ? path : shown));
  Text* text = NoticeText();
  if (text) {
    if (savedText_.empty()) savedText_ = text->text;
    text->text = saved ? savedText_ : kScreenshotFailed;
  }
  // Without a text to say it failed, the notice (which says "saved") stays hidden.
  if (ScreenShot && (saved || text)) ScreenShot->SetActive(true);
  co_await WaitRealSeconds(kScreenshotSeconds);
  if (ScreenShot) ScreenShot->SetActive(false);
  ScreenShotCoolDown = false;
}

Text* PauseMenu::NoticeText() const {
  if (!ScreenShot) return nullptr;
  if (Text* t = ScreenShot->GetComponent<Text>()) return t;
  for (SceneObject* child : ScreenShot->Children())
    if (Text* t = child->GetComponent<Text>()) return t;
  return nullptr;
}

}  // namespace zk
