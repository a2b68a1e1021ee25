// The key room's level controller.
#include "levels/room4.h"

#include <algorithm>
#include <climits>

#include "enemies/enemy_common.h"
#include "levels/entry_door.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(Room4)

namespace {
constexpr float kDoorDistance = 1;  // world units between the controller's object and the player
constexpr int kMusicChoices = 3;
constexpr int kDeathsForTrophy = 10;
constexpr const char* kAllKeysLine = "All Keys collected! Go to the next Room!!!";
}  // namespace

void Room4::Describe(Describer& d) {
  spawner.Describe(d);
  d.PerScene("X", X);
  d.PerScene("NextLevel", NextLevel);
  d.PerScene("NextLevelInt", NextLevelInt);
  d.PerScene("Player", Player);
  d.PerScene("MyAnimator", MyAnimator);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("PlayerSource", PlayerSource);
  d.PerScene("BGMusics", BGMusics);
  d.PerScene("KeysText", KeysText);
  d.PerScene("Keys", Keys);
  d.PerScene("MainText", MainText);
  d.PerScene("MainTextAnimator", MainTextAnimator);
  d.PerScene("Enough", Enough);
  d.Runtime("opened", opened);
  d.Runtime("done", done);
  d.Runtime("KeysCollected", KeysCollected);
  d.Runtime("CanMusic", CanMusic);
  d.Op(names::kAddKey, &Room4::AddKey);
}

void Room4::Start() {
  if (SettingsStore::GetInt(stored::kMusicOFF) == 1) CanMusic = false;
}

void Room4::Update() {
  if (Player && !opened && Distance(Object().Position(), Player->Position()) < kDoorDistance) {
    if (MyAnimator) MyAnimator->SetTrigger("Open");
    if (MyAudioSource) MyAudioSource->Play();
    opened = true;
  }

  spawner.Step(done);

  // Shut behind the player, the door holds: the downloads' crowd does not shove him out.
  if (done && Player && MyAnimator && !PlayerIsDead(Player))
    if (auto* trigger = Object().GetComponent<BoxCollider>())
      KeepInsideTheDoor(*Player, MyAnimator->Object().Position(), Object().Position() + Object().Rotation() * trigger->Center());

  if (Player && Player->Position().x < X && KeysCollected == kKeysNeeded) {
    if (LoadingPanel) LoadingPanel->SetActive(true);
    SettingsStore::SetInt(stored::kProgress, NextLevelInt);
    LoadScene(NextLevel);
  }

  // Counted in every frame of death, over every visit and run.
  if (PlayerIsDead(Player)) {
    if (MusicPlayer) MusicPlayer->Stop();
    const int before = SettingsStore::GetInt(stored::kDeadForDownloads);
    const int deaths = before == INT_MAX ? before : before + 1;  // it stops growing rather than wrap
    SettingsStore::SetInt(stored::kDeadForDownloads, deaths);
    if (deaths == kDeathsForTrophy && SettingsStore::GetInt(trophies::keys::kJustLikeReality) != 1)
      trophies::UnlockWithoutCheck(trophies::keys::kJustLikeReality);
  }
}

void Room4::OnTriggerEnter(Collider&) {
  if (done) return;
  if (MyAnimator) MyAnimator->SetTrigger("Close");
  if (CanMusic && MusicPlayer && !BGMusics.empty()) {
    // A list shorter than three draws among what it has.
    const int choices = std::min<int>(kMusicChoices, static_cast<int>(BGMusics.size()));
    MusicPlayer->SetClip(BGMusics[Random::Range(0, choices)]);
    MusicPlayer->Play();
  }
  done = true;
}

void Room4::AddKey(int) {
  // The room is built for four key carriers and the exit asks for exactly four: a key beyond
  // the fourth is not counted, so that it cannot shut the exit for good.
  if (KeysCollected >= kKeysNeeded) return;
  KeysCollected = KeysCollected + 1;
  // Fewer indicators than keys: the ones there are stay lit.
  const int shown = std::min<int>(KeysCollected, static_cast<int>(Keys.size()));
  for (int i = 0; i < shown; ++i)
    if (Keys[i]) Keys[i]->SetActive(true);
  if (KeysText) KeysText->text = "Keys: " + std::to_string(KeysCollected) + "/4";
  if (KeysCollected == kKeysNeeded) {
    if (PlayerSource) {
      PlayerSource->SetClip(Enough);
      PlayerSource->Play();
    }
    if (MainTextAnimator) MainTextAnimator->SetTrigger("Show");
    if (MainText) MainText->text = kAllKeysLine;
  }
}

}  // namespace zk
