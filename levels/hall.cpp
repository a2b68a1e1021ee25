// The hall before the boss.
#include "levels/hall.h"


#include "vocabulary/countdown.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(Hall)

namespace {
constexpr double kArmingRealSeconds = 15;
constexpr double kSessionCheckSeconds = 4;   // game time
constexpr double kTrapSeconds = 110;         // game time
constexpr float kTrapLineX = -21;            // world units
constexpr float kExitZ = 5;                  // world units
constexpr int kProgressAfterHall = 7;
constexpr const char* kNextScene = "BossFight";
}  // namespace

void Hall::Describe(Describer& d) {
  d.PerScene("warning", warning);
  d.PerScene("Player", Player);
  d.PerScene("Player2", Player2);
  d.PerScene("HallAnimator", HallAnimator);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("MainTextAnimator", MainTextAnimator);
  d.PerScene("TrapTimeText", TrapTimeText);
  d.Runtime("Jailed", Jailed);
  d.Runtime("Wait", Wait);
  d.Runtime("connected", connected);
}

std::string Hall::TrapTimeLine(double secondsLeft) {
  return "Locked in. The gates lift in " + std::to_string(WholeSecondsLeft(secondsLeft)) + " s";
}

void Hall::Start() {
  StartRoutine(Arm());
  StartRoutine(CheckSession());
}

void Hall::Update() {
  if (Player && Player->Position().x < kTrapLineX && !Jailed && !Wait) {
    if (HallAnimator) HallAnimator->SetEnabled(true);
    trapEnds = Time::GameTime() + kTrapSeconds;
    StartRoutine(Trap());
    Jailed = true;
  }
  // A deadline the player can see: how long the trap still holds.
  if (TrapTimeText && Jailed && trapEnds > 0) TrapTimeText->text = TrapTimeLine(trapEnds - Time::GameTime());
  if (Player2 && Player2->Position().z > kExitZ) {
    if (LoadingPanel) LoadingPanel->SetActive(true);
    SettingsStore::SetInt(stored::kProgress, kProgressAfterHall);
    LoadScene(kNextScene);
  }
}

Routine Hall::Arm() {
  Wait = true;
  // Real time: pausing the game does not hold the arming back.
  co_await WaitRealSeconds(kArmingRealSeconds);
  Wait = false;
}

Routine Hall::CheckSession() {
  co_await WaitSeconds(kSessionCheckSeconds);
  GameService::CheckSession(GuardedBy(*this, [this](std::optional<bool> answer) {
    // A "no" is an answer too: only silence counts as not connected.
    if (answer.has_value()) {
      App::Log("Connected");
      connected = true;
    } else {
      App::Log("Not Connected");
      connected = false;
    }
  }));
}

Routine Hall::Trap() {
  co_await WaitSeconds(kTrapSeconds);
  trapEnds = 0;
  if (TrapTimeText) TrapTimeText->text.clear();
  if (MainTextAnimator) MainTextAnimator->SetTrigger("Show");
  if (SettingsStore::GetInt(trophies::keys::kStrongButStupid) != 1) {
    if (connected) {
      const TextureRef icon = warning;  // the answer may come after the hall is gone
      GameService::UnlockTrophy(trophies::Find(trophies::keys::kStrongButStupid)->serviceId,
                                [icon](bool success) { TrophyUploaded(success, icon); });
    } else {
      // Not sent later by the menu's sync either: it is kept on this device only.
      GameService::Notify(trophies::kNoticeSavedUntilSync);
    }
    SettingsStore::SetInt(trophies::keys::kStrongButStupid, 1);
  }
}

void Hall::TrophyUploaded(bool success, const TextureRef& warningIcon) {
  if (success) {
    App::Log(trophies::kLogSuccess);
    GameService::Notify(trophies::kNoticeUploaded);
  } else {
    App::Log(trophies::kLogFailure);
    GameService::Notify(trophies::kNoticeUploadProblem, warningIcon);
  }
}

}  // namespace zk
