// The boss fight's level controller.
#include "levels/boss_fight.h"

#include <cstdint>
#include <string>

#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"

namespace zk {

ZK_REGISTER_SCRIPT(BossFight)

namespace {
constexpr float kArmyStrength = 20000;
constexpr double kIntroSeconds = 20;   // real time: pausing does not lengthen it
constexpr float kFallOutHeight = -14;  // world units
constexpr int kFallOutDamage = 500;
}  // namespace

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
  StartRoutine(Intro());
  if (SettingsStore::GetInt(stored::kMusicOFF) == 1 && MusicPlayer) MusicPlayer->SetEnabled(false);
  Cursor::SetVisible(false);
}

void BossFight::Update() {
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
  if (points != 0) Score = static_cast<int>(static_cast<std::uint32_t>(Score) - static_cast<std::uint32_t>(points));
}

Routine BossFight::Intro() { return HoldFlag(FirstWaited, WaitRealSeconds(kIntroSeconds)); }

}  // namespace zk
