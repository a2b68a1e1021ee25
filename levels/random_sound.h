// A prop that plays one clip of its list, chosen at random, each time OnAwake is called. The
// engine's start hooks do not call it: a scene wires it (an animator state that names it).
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class RandomSound : public Script {
  ZK_SCRIPT(RandomSound)
 public:
  // Per-scene.
  std::vector<ClipRef> sounds;        // the whole list is drawn from
  Ref<AudioSource> audioSource;

  void OnAwake();
  void Describe(Describer& d) override;
};

}  // namespace zk
