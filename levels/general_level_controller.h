// The generic story room's controller: the door that opens as the player comes near and closes
// behind him with the room's music, the exit line with "Progress", and the two room trophies.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

class GeneralLevelController : public Script {
  ZK_SCRIPT(GeneralLevelController)
 public:
  // Per-scene.
  float X = 0;                      // exit line: the room is left once the player's world x is below it
  std::string NextLevel;            // the scene loaded at the exit
  int NextLevelInt = 0;             // the value stored under "Progress" at the exit
  Ref<SceneObject> Player;          // the player's body ("Dead" once the player has died)
  Ref<Animator> MyAnimator;         // the room door: triggers "Open" and "Close"
  Ref<AudioSource> MyAudioSource;   // the door's sound, played once as it opens
  Ref<AudioSource> MusicPlayer;     // the room's music
  std::vector<ClipRef> BGMusics;    // music choices; one of the first three is drawn
  Ref<SceneObject> ADParent;        // container of the room's ads; may be absent
  // Run-time.
  bool opened = false;              // the door has opened
  bool done = false;                // something entered; the door has closed behind it
  bool CanMusic = true;             // false when the music switch is off

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void Describe(Describer& d) override;
};

}  // namespace zk
