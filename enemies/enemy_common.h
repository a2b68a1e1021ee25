// What every enemy shares, written once: a clip drawn from a list, the effects spawned where
// the enemy stands, and whether the player has died.
#pragma once

#include <limits>
#include <vector>

#include "platform/platform.h"

namespace zk {

// Sound variety: an ad or the boss draws among the first four clips of a list.
inline constexpr int kSoundChoices = 4;
inline constexpr int kAnyClip = std::numeric_limits<int>::max();  // a creature draws from the whole list

// Plays one of the first `choices` clips of `clips` (of all, when the list is shorter) on
// `source`. The draw is made whenever the list has clips, with a source or without, so that the
// random sequence does not depend on the scene's sound; an empty list draws and plays nothing.
void PlayOneOf(AudioSource* source, const std::vector<ClipRef>& clips, int choices = kSoundChoices);

// The effect `templ` (a death, a success) where `at` stands, turned as `rotation`; nothing for
// an empty template.
SceneObject* SpawnEffect(const TemplateRef& templ, const SceneObject& at, Quat rotation = Quat(1, 0, 0, 0));
// The hit effect: spawned as above and kept in `kept` (an enemy's HitPrefabTemp), which an
// empty template leaves as it was.
void SpawnHitEffect(const TemplateRef& templ, const SceneObject& at, Ref<SceneObject>& kept,
                    Quat rotation = Quat(1, 0, 0, 0));

// The player has died: its object (the main camera, or the body) is renamed "Dead" then.
bool PlayerIsDead(const SceneObject* player);
inline bool PlayerIsDead(const Ref<SceneObject>& player) { return PlayerIsDead(player.Get()); }

}  // namespace zk
