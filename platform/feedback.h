// What the player's attacks and wounds tell the screen: a hit marker, the muzzle flash, the
// camera kick, the sparks where a blow lands and the mark that points at what hurt the player.
// Set by the game as it plays, so it is the same on every target; drawn by each target its way.
#pragma once

#include "platform/math.h"

namespace zk {

class SceneObject;

namespace feedback {

// What a blow did to what it struck.
enum class HitKind {
  None,
  Hit,     // struck something that takes hits
  Kill,    // its health reached zero with this blow
  Double,  // a close button: double damage
};

// The last events, in seconds of game time (negative: not yet in this scene).
struct CombatFeedback {
  double struckAt = -1;        // a punch or shot reached something
  HitKind struckKind = HitKind::None;  // None: a wall or prop, sparks only
  Vec3 struckPoint{0.f};       // where it landed
  Vec3 struckNormal{0.f, 1.f, 0.f};
  double firedAt = -1;         // the gun fired (hit or miss)
  double hurtAt = -1;          // the player lost health
  bool hurtHasSource = false;  // the blow came from an object (not a fall)
  Vec3 hurtFrom{0.f};          // that object's position when it struck
};

// A punch or shot landed at `point` on a surface facing `normal`.
void Struck(HitKind kind, Vec3 point, Vec3 normal);
// The gun fired.
void Fired();
// The player was hurt. The source is the object whose Script sent the blow, when it is not the
// player's own; a blow sent by nobody (a fall) has none.
void Hurt(const SceneObject& player);
// The player took a pickup ("health", "ammo", "gun").
void PickedUp(const char* what);
// The player died.
void Died();
// This scene's feedback so far.
const CombatFeedback& Current();

}  // namespace feedback
}  // namespace zk
