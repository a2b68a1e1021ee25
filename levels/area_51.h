// The tester area "Area_51": a sandbox whose spawner's cap, pause and categories are set on
// screen, with two switches that make new ads invulnerable or immobile. Only a signed-in
// player in cheat mode may stay; such a player is registered as a tester in the service's
// global data store, anyone else is sent back to the menu after 4 seconds.
#pragma once

#include <string>

#include "levels/ad_spawner.h"
#include "levels/spawn_table.h"
#include "platform/platform.h"

namespace zk {

class Area_51 : public Script {
  ZK_SCRIPT(Area_51)
 public:
  Area_51();
  StandardTable table;
  AdSpawner spawner;
  // Per-scene.
  Ref<SceneObject> Player;
  Ref<SceneObject> LoadingPanel;
  Ref<Text> Subtitle;
  Ref<Text> ScoreText;
  Ref<InputField> MaxNumberField;
  Ref<InputField> WaitTimeField;
  Ref<Toggle> InfiniteHP;
  Ref<Toggle> DontMove;
  Ref<Toggle> CanSpawnHP, CanSpawnAmmo, CanSpawnNet, CanSpawnFakeHP, CanSpawnFakeAmmo, CanSpawnDownload, CanSpawnTV;
  // Run-time.
  int Score = 0;      // points of the current test
  bool done = false;  // a test is running (the spawner's gate)

  void Start() override;
  void LateUpdate() override;
  void Engage();
  void ClearEveryone();
  void Load(const std::string& level);
  void AddKey(int n);
  void Describe(Describer& d) override;

  // The 4-second check: a signed-in player in cheat mode is registered, anyone else leaves.
  Routine TesterCheck();

  // The typed fields: a decimal integer or number, 0 for text that does not parse.
  static int ParseInt(const std::string& text);
  static float ParseNumber(const std::string& text);
  // The container's name for the two switches.
  static const char* ContainerName(bool infiniteHP, bool dontMove);

 private:
  bool CategoryOn(int category) const;
  void Leave(const std::string& scene);
};

}  // namespace zk
