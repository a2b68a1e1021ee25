// The party door: opens as the player comes near, closes behind him with the party panel and
// its flat, looping music; "ADProof" when its kit container holds exactly 11 kits.
#pragma once

#include "platform/platform.h"

namespace zk {

class Door2 : public Script {
  ZK_SCRIPT(Door2)
 public:
  // Per-scene.
  Ref<SceneObject> Player;        // the player's body
  Ref<Animator> MyAnimator;       // triggers "Open", "Close"
  Ref<AudioSource> MyAudioSource; // the door's sound, then the party music
  ClipRef PARTY;
  Ref<SceneObject> PARTYPanel;
  Ref<SceneObject> HPParent;      // the container whose child count decides "ADProof"
  // Run-time.
  bool opened = false;
  bool done = false;

  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void Describe(Describer& d) override;
};

}  // namespace zk
