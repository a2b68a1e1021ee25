// The enemies' shared pieces.
#include "enemies/enemy_common.h"

#include <algorithm>

#include "vocabulary/names.h"

namespace zk {

// Sound, effect and death-check helpers for the enemy scripts, tolerant of parts a scene leaves
// out: an empty clip list, source or template is passed over.
void PlayOneOf(AudioSource* source, const std::vector<ClipRef>& clips, int choices) {
  // Six clips with choices at 4 give n = 4, so the last two are never drawn.
  const int n = std::min<int>(choices, static_cast<int>(clips.size()));
  if (n <= 0) return;
  const ClipRef& clip = clips[static_cast<std::size_t>(Random::Range(0, n))];
  if (source) source->PlayOneShot(clip);
}

SceneObject* SpawnEffect(const TemplateRef& templ, const SceneObject& at, Quat rotation) {
  if (templ.Empty()) return nullptr;
  return Instantiate(templ, at.Position(), rotation);
}

void SpawnHitEffect(const TemplateRef& templ, const SceneObject& at, Ref<SceneObject>& kept, Quat rotation) {
  if (SceneObject* effect = SpawnEffect(templ, at, rotation)) kept = effect;
}

// A null player counts as not dead.
bool PlayerIsDead(const SceneObject* player) { return player && player->Name() == names::kDead; }

}  // namespace zk
