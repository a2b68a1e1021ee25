// The score mode's level controller: the endless arena's score, its best score and its spawner.
#pragma once

#include "levels/ad_spawner.h"
#include "levels/spawn_table.h"
#include "platform/platform.h"

namespace zk {

class ScoreMode : public Script {
  ZK_SCRIPT(ScoreMode)
 public:
  StandardTable table;
  AdSpawner spawner{*this, table};
  // Per-scene.
  Ref<SceneObject> Player;      // the player's body ("Dead" once the player has died)
  Ref<Script> PlayerCode;       // the player's Script; receives "Hit" when fallen out
  Ref<AudioSource> MusicPlayer;
  Ref<Text> ScoreText;
  Ref<Text> RunScoreText;       // optional: the run's score on the death panel
  Ref<Text> BestText;           // optional: "New best!" or the best score, on the death panel
  // Run-time.
  int Score = 0;                // points of this run
  bool done = false;            // the end of the run has been settled

  void Start() override;
  void Update() override;
  void AddKey(int points);
  void Describe(Describer& d) override;

  // The score add's answer: a log line, and a notice when the service's interface is there.
  static void ScoreAdded(bool success);
};

}  // namespace zk
