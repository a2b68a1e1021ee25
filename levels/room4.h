// The key room's level controller: the door, the spawner of download fakes, four keys and their
// indicators, the exit once all keys are in, and the counter of deaths among the downloads.
#pragma once

#include <string>
#include <vector>

#include "levels/ad_spawner.h"
#include "levels/spawn_table.h"
#include "platform/platform.h"

namespace zk {

class Room4 : public Script {
  ZK_SCRIPT(Room4)
 public:
  static constexpr int kKeysNeeded = 4;

  KeyRoomTable table;
  AdSpawner spawner{*this, table};
  // Per-scene.
  float X = 0;                        // exit line: left when the player's world x is below it
  std::string NextLevel;              // scene loaded at the exit
  int NextLevelInt = 0;               // stored under "Progress" at the exit
  Ref<SceneObject> Player;            // the player's body ("Dead" once the player has died)
  Ref<Animator> MyAnimator;           // the room door: "Open", "Close"
  Ref<SceneObject> LoadingPanel;
  Ref<AudioSource> MyAudioSource;     // door sound
  Ref<AudioSource> MusicPlayer;
  Ref<AudioSource> PlayerSource;      // plays Enough with the fourth key
  std::vector<ClipRef> BGMusics;      // the first three are the choices
  Ref<Text> KeysText;
  std::vector<Ref<SceneObject>> Keys; // key indicators, shown one per key
  Ref<Text> MainText;
  Ref<Animator> MainTextAnimator;     // "Show" reveals MainText
  ClipRef Enough;
  // Run-time.
  bool opened = false;                // the door has opened
  bool done = false;                  // the player has entered: the spawner's gate
  int KeysCollected = 0;
  bool CanMusic = true;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void AddKey(int points);
  void Describe(Describer& d) override;
};

}  // namespace zk
