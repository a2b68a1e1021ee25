// The boss's face: calm purple while it waits, red with rage while it throws, fights or dies,
// and a jolt on every hit. Reads the boss's animator; changes nothing else.
#pragma once

#include <algorithm>

#include "platform/platform.h"

namespace zk {

class BossFace : public Script {
  ZK_SCRIPT(BossFace)
 public:
  Ref<Animator> Mood;       // the boss's animator
  Ref<MeshRenderer> Face;
  TextureRef Calm, Angry;

  void Update() override;
  void Describe(Describer& d) override;

 private:
  float baseHeight_ = 0;  // the face's height as placed
};

}  // namespace zk
