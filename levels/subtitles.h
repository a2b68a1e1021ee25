// Subtitles: a fixed sequence of lines in a dialogue box, each held for its own real-time
// seconds; idle when the subtitle switch is off; optionally ends the video it accompanies.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

class Subtitles : public Script {
  ZK_SCRIPT(Subtitles)
 public:
  // Per-scene.
  Ref<Text> Dialogue;
  Ref<Animator> DialogueAnimator;   // triggers "Show", "Next", "Hide"
  bool Video = false;               // the sequence accompanies VideoPlayer and ends it
  Ref<zk::VideoPlayer> VideoPlayer;
  std::vector<std::string> Subtitle;
  std::vector<int> Wait;            // real-time seconds before the next line; decides the count
  // Run-time.
  bool Waiting = false;
  int i = 0;                        // lines started so far
  bool done = false;                // "Hide" has been fired
  bool CanShowSubtitle = true;      // false when subtitles are switched off

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  Routine WaitIE(int seconds);      // seconds of real time, unaffected by the pause
};

}  // namespace zk
