// The spawning step shared by the level controllers: keeps a container filled with copies of
// templates drawn from a category table, one copy at a time, with a game-time pause between.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "levels/spawn_table.h"
#include "platform/platform.h"

namespace zk {

// What differs from one controller to another, besides the table and the gate.
struct SpawnRules {
  enum class Pause {
    AfterEveryAttempt,  // also when the draw spawned nothing
    OnlyAfterSpawn,     // a draw that spawned nothing lets the next frame draw again (tester area)
  };
  Pause pause = Pause::AfterEveryAttempt;
  // Whether a category draw may spawn (the tester area's switches); empty: every category.
  // Asked before the element draw, so a refused category makes no third draw.
  std::function<bool(int category)> allows;
  // False where the cap and the pause are typed in at run time (the tester area): then
  // `MaxNumber` and `WaitTime` are run-time fields that no scene file sets.
  bool capsFromScene = true;
};

// The spawner state a controller holds as a member, with the game's field names. The
// controller declares it in its own Describe and runs Step from the hook it uses:
//
//   StandardTable table;
//   AdSpawner spawner{*this, table};           // in the controller Script
//   void Describe(Describer& d) override { spawner.Describe(d); d.PerScene("Player", Player); ... }
//   void Update() override { ...; spawner.Step(gateOpen); }
//
// The pause Routine `WaitIE` belongs to the controller Script (it ends with its object).
class AdSpawner {
 public:
  AdSpawner(Script& owner, SpawnTable& table, SpawnRules rules = {});
  AdSpawner(const AdSpawner&) = delete;
  AdSpawner& operator=(const AdSpawner&) = delete;

  // Per-scene.
  Ref<SceneObject> ADSParent;               // container of every copy; its child count is the live count
  std::vector<Ref<SceneObject>> SpawnPoints;  // only their world positions are used
  int MaxNumber = 0;                        // cap on the live count
  float WaitTime = 0;                       // seconds of game time of the pause after an attempt
  // Run-time.
  int Num = 0;                              // live count, refreshed by every step
  int Rand = 0;                             // index of the spawn point drawn last
  int RandObj = 0;                          // category drawn last (not kept by every table)
  Ref<SceneObject> NowSpawnPoint;           // spawn point drawn last
  bool Wait = false;                        // a pause runs
  Ref<SceneObject> Spawned;                 // the copy made last
  bool spawned = false;                     // OnlyAfterSpawn: the running pause follows a spawn

  // The fields in the game's order: container, points, the table's lists, cap, pause, state.
  void Describe(Describer& d);

  // Step 1 alone: `Num` := the container's direct child count (0 without a container).
  int CountLive();
  // The whole step: counts, then, when the gate is open, the live count below `MaxNumber` and no
  // pause running, draws a spawn point, a category and (if its row draws one) an element, makes
  // at most one copy under the container at the spawn point, and starts the pause as the rules
  // say. Returns the copy made, or none.
  SceneObject* Step(bool gateOpen);

  // The pause: `Wait` at once, cleared after `time` seconds of game time.
  Routine WaitIE(float time);

  SpawnTable& Table() { return table_; }
  const SpawnRules& Rules() const { return rules_; }

 private:
  // The template of a category draw, drawing its element now; none when it spawns nothing.
  const TemplateRef* Choose(int category);
  // A fault of the scene, written to the log the first time only.
  void ReportOnce(const std::string& key, const std::string& what);

  Script& owner_;
  SpawnTable& table_;
  SpawnRules rules_;
  std::set<std::string> reported_;
};

}  // namespace zk
