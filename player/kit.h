// The floating kits' shared logic: face the camera, hand the player something on entry, and in
// the score mode hide for a while instead of being used up.
#pragma once

#include "platform/platform.h"

namespace zk {

// What sets one kind of kit apart.
struct KitKind {
  const char* message;   // sent to the player's Script
  int amount;            // the message's argument
  double hiddenSeconds;  // game time hidden after a pick-up in the score mode
};

class Kit : public Script {
 public:
  // Run-time.
  Ref<SceneObject> Player;        // the object tagged "MainCamera"
  Ref<Script> PlayerCode;         // its first Script, the player's
  Ref<MeshRenderer> MyRenderer;
  Ref<BoxCollider> MyCollider;
  // Per-scene.
  bool isScoreMode = false;       // respawns instead of being used up
  // Run-time.
  bool wait = false;              // hidden, waiting to come back

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void Describe(Describer& d) override;

  Routine Wait();

  const KitKind& Kind() const { return kind_; }

 protected:
  explicit Kit(KitKind kind) : kind_(kind) {}

 private:
  KitKind kind_;
};

}  // namespace zk
