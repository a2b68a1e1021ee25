// What a player's blow did to what it struck, told from the struck Scripts' own fields: a close
// button doubles, health at zero is a kill. The hit marker shows the answer.
#pragma once

#include "platform/feedback.h"
#include "platform/object.h"

namespace zk::hits {

// A health larger than any blow takes: what has no health of its own.
inline constexpr int kNoHealth = 1 << 30;

// The object that takes the blows sent to `struck`: a part of an ad passes them to the ad.
SceneObject& Owner(SceneObject& struck);
// The health ("HP") of the first Script of `o` that has one, or kNoHealth.
int HealthOf(SceneObject& o);
// Whether `struck` is a close button (a part that doubles the blow).
bool IsCloseButton(SceneObject& struck);
// The blow's kind, given the owner's health before it and now.
feedback::HitKind Judge(SceneObject& struck, int healthBefore);

}  // namespace zk::hits
