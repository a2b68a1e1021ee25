// The random-clip prop.
#include "levels/random_sound.h"

namespace zk {

ZK_REGISTER_SCRIPT(RandomSound)

void RandomSound::Describe(Describer& d) {
  d.PerScene("sounds", sounds);
  d.PerScene("audioSource", audioSource);
  d.Op("OnAwake", &RandomSound::OnAwake);
}

void RandomSound::OnAwake() {
  // An empty list has nothing to draw from: the source stays as it is.
  if (sounds.empty() || !audioSource) return;
  audioSource->SetClip(sounds[Random::Range(0, static_cast<int>(sounds.size()))]);
  audioSource->Play();
}

}  // namespace zk
