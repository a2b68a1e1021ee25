// The story's difficulty, chosen in the options: Normal plays the story's own numbers; Relaxed
// halves the damage the player takes and doubles the points that wear the boss's army down. The
// score mode, the streamer show and the tester area are never touched by it.
#pragma once

#include <string_view>

#include "platform/options.h"

namespace zk::difficulty {

// The scenes of the story, from the tutorial to the boss.
inline bool IsStoryScene(std::string_view scene) {
  for (std::string_view s : {"Room1", "Room2", "Room3", "Room4", "Room5", "Hall", "BossFight"})
    if (scene == s) return true;
  return false;
}

inline bool Relaxed() { return Options::Get().relaxedStory; }

// Damage the player takes in `scene`: halved, rounded up, in the relaxed story. Healing (a
// negative hit) and the other scenes are left as they are.
inline int DamageTaken(int damage, std::string_view scene) {
  if (damage <= 0 || !Relaxed() || !IsStoryScene(scene)) return damage;
  return damage / 2 + damage % 2;
}

inline const char* Name(bool relaxed) { return relaxed ? "Relaxed" : "Normal"; }

}  // namespace zk::difficulty
