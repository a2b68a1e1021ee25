// What "Progress" means, and the menu's store operations.
#include "vocabulary/stored_keys.h"

#include <array>

#include "platform/settings_store.h"

namespace zk::stored {

// Turns the stored progress number into a scene name by table lookup, and resets progress for a
// new game or cheat mode.
std::string StorySceneForProgress(int progress) {
  static constexpr std::array<const char*, 9> kScenes = {"Room1", "Room1", "Room2", "Room3",    "Room4",
                                                         "Room5", "Hall",  "BossFight", ""};
  // Tested before indexing: -3 and 9 both fall back to "Room1", while 7 gives "BossFight".
  if (progress < 0 || progress >= static_cast<int>(kScenes.size())) return kScenes[0];
  return kScenes[progress];
}

void NewGame() { SettingsStore::SetInt(kProgress, 0); }

void CheatMode() {
  SettingsStore::SetInt(kProgress, 0);
  SettingsStore::SetInt(kMusicOFF, 0);
  SettingsStore::SetInt(kSubOFF, 0);
  SettingsStore::SetInt(kCM, 1);
}

}  // namespace zk::stored
