// The streamer show's flicker: texts and images recoloured from a palette at a fixed interval.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class QuirboColorfulUI : public Script {
  ZK_SCRIPT(QuirboColorfulUI)
 public:
  // Per-scene.
  std::vector<Ref<Text>> texts;    // recoloured in list order
  std::vector<Ref<Image>> images;  // then these, in list order
  std::vector<Color> colors;       // the palette
  float waitTime = 0;              // seconds of game time between recolourings
  // Run-time.
  int j = 0;                       // the palette index drawn last

  void Start() override;
  void Describe(Describer& d) override;

  // The start hook's Routine: every widget draws its own colour, then the wait, then again.
  Routine Recolour();

 private:
  void StartRecolour() { StartRoutine(Recolour()); }
};

}  // namespace zk
