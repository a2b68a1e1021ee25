// The boss fight's level controller.
#include "levels/boss_fight.h"

#include <cstdint>
#include <string>

#include "player/pause_menu.h"
#include "vocabulary/difficulty.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"

namespace zk {

ZK_REGISTER_SCRIPT(BossFight)

namespace {
constexpr float kArmyStrength = 20000;
constexpr double kIntroSeconds = 20;   // real time: pausing does not lengthen it
constexpr float kFallOutHeight = -14;  // world units
constexpr int kFallOutDamage = 500;
bool introSeen = false;  // the intro has played to its end once in this run of the game
bool armyFell = false;   // the army was defeated in this attempt or a retry of it

// A retry's skip: confirm, a click (the attack button), or Escape.
bool SkipPressed() {
  return Input::ButtonDown("Submit") || Input::ButtonDown("Shoot") || Input::ButtonDown("Cancel");
}
}  // namespace

bool BossFight::IntroSeen() { return introSeen; }
void BossFight::ForgetIntro() { introSeen = armyFell = false; }
bool BossFight::ArmyFell() { return armyFell; }

void BossFight::Describe(Describer& d) {
  spawner.Describe(d);
  d.PerScene("Player", Player);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("FirstCam", FirstCam);
  d.PerScene("Canvas", Canvas);
  d.PerScene("LybraCode", LybraCode);
  d.PerScene("ScoreText", ScoreText);
  d.PerScene("ScoreSlider", ScoreSlider);
  d.Runtime("Score", Score);
  d.Runtime("FirstWaited", FirstWaited);
  d.Runtime("CalledToFight", CalledToFight);
  d.Op(names::kAddKey, &BossFight::AddKey);
}

void BossFight::Start() {
  if (!SceneIsRetry()) armyFell = false;
  if (difficulty::Relaxed() && armyFell) {
    // The relaxed story's retry: straight to the boss, the army already beaten. A new game that
    // comes here again meets the army again.
    Score = 0;
    if (ScoreText) ScoreText->text = "Libre's Army: 0";
    if (ScoreSlider) ScoreSlider->value = 0;
    if (Canvas) Canvas->SetActive(true);
    if (Player) Player->SetActive(true);
    if (FirstCam) FirstCam->SetActive(false);
  } else {
    StartRoutine(Intro());
  }
  if (SettingsStore::GetInt(stored::kMusicOFF) == 1 && MusicPlayer) MusicPlayer->SetEnabled(false);
  Cursor::SetVisible(false);
}

void BossFight::Update() {
  if (FirstWaited && !CalledToFight && introSeen && SkipPressed()) {
    FirstWaited = false;
    // Escape skips the intro; the same key must not open the pause menu as it comes up.
    if (Input::ButtonDown("Cancel"))
      if (PauseMenu* pause = FindObjectOfType<PauseMenu>()) pause->StartRoutine(pause->Wait(1.f));
  }
  if (!FirstWaited) {
    if (ScoreText) ScoreText->text = "Libre's Army: " + std::to_string(Score);
    if (ScoreSlider) ScoreSlider->value = static_cast<float>(Score) / kArmyStrength;
  }
  if (Score <= 0 && !CalledToFight) {
    // The army and whatever it left lying about go at once.
    if (spawner.ADSParent) Destroy(spawner.ADSParent.Get());
    SendNamedMessage(LybraCode, names::kFight);
    FirstWaited = true;
    CalledToFight = true;
    armyFell = true;
  }
  // Every frame while below, until the player is dead.
  if (Player && Player->Position().y < kFallOutHeight) SendNamedMessage(PlayerCode, names::kHit, kFallOutDamage);
  if (FirstWaited) return;
  if (Canvas) Canvas->SetActive(true);
  if (Player) Player->SetActive(true);
  if (FirstCam) FirstCam->SetActive(false);
  spawner.Step(!FirstWaited);
}

void BossFight::AddKey(int points) {
  // Points that arrive during the intro count too; the sum wraps as the game's int does.
  // The relaxed story counts every point twice (and a negative one too).
  if (difficulty::Relaxed()) points = static_cast<int>(static_cast<std::uint32_t>(points) * 2u);
  if (points != 0) Score = static_cast<int>(static_cast<std::uint32_t>(Score) - static_cast<std::uint32_t>(points));
}

Routine BossFight::Intro() {
  FirstWaited = true;
  co_await WaitRealSeconds(kIntroSeconds);
  introSeen = true;
  // A skipped intro has begun the army already; a beaten army stays beaten.
  if (!CalledToFight) FirstWaited = false;
}

}  // namespace zk
