// The generic story room's controller.
#include "levels/general_level_controller.h"

#include "enemies/enemy_common.h"
#include "levels/entry_door.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(GeneralLevelController)

namespace {
constexpr float kDoorReach = 1;      // world units between the controller's object and the player
constexpr int kIgnoredAdCount = 16;  // ads left standing for "Ignored"
constexpr int kMusicChoices = 3;     // only the first three entries of BGMusics are drawn
}  // namespace

void GeneralLevelController::Describe(Describer& d) {
  d.PerScene("X", X);
  d.PerScene("NextLevel", NextLevel);
  d.PerScene("NextLevelInt", NextLevelInt);
  d.PerScene("Player", Player);
  d.PerScene("MyAnimator", MyAnimator);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("BGMusics", BGMusics);
  d.PerScene("ADParent", ADParent);
  d.Runtime("opened", opened);
  d.Runtime("done", done);
  d.Runtime("CanMusic", CanMusic);
}

void GeneralLevelController::Start() {
  if (SettingsStore::GetInt(stored::kMusicOFF) == 1) CanMusic = false;
}

void GeneralLevelController::Update() {
  if (!Player) return;
  if (Distance(Object().Position(), Player->Position()) < kDoorReach && !opened) {
    if (MyAnimator) MyAnimator->SetTrigger("Open");
    if (MyAudioSource) MyAudioSource->Play();
    opened = true;
  }

  // Shut behind the player, the door holds: a crowd pressing him against it does not shove him out.
  if (done && MyAnimator && !PlayerIsDead(Player))
    if (auto* trigger = Object().GetComponent<BoxCollider>())
      KeepInsideTheDoor(*Player, MyAnimator->Object().Position(), Object().Position() + Object().Rotation() * trigger->Center());

  if (Player->Position().x < X) {
    if (ADParent && ADParent->ChildCount() == 0) trophies::Unlock(trophies::keys::kAsSeenOnTV);
    if (ADParent && ADParent->ChildCount() == kIgnoredAdCount) trophies::Unlock(trophies::keys::kIgnored);
    SettingsStore::SetInt(stored::kProgress, NextLevelInt);
    LoadScene(NextLevel);
  }

  if (PlayerIsDead(Player) && MusicPlayer) MusicPlayer->Stop();
}

void GeneralLevelController::OnTriggerEnter(Collider&) {
  if (done) return;
  if (MyAnimator) MyAnimator->SetTrigger("Close");
  if (CanMusic && MusicPlayer && !BGMusics.empty()) {
    // A short list (a faulty scene) draws only among the entries it has.
    const int n = static_cast<int>(BGMusics.size()) < kMusicChoices ? static_cast<int>(BGMusics.size()) : kMusicChoices;
    MusicPlayer->SetClip(BGMusics[static_cast<std::size_t>(Random::Range(0, n))]);
    MusicPlayer->Play();
  }
  done = true;
}

}  // namespace zk
