// The spawning step, written once for every level controller that spawns.
#include "levels/ad_spawner.h"

#include <utility>

namespace zk {

// Owner and table are held by reference, so both must outlive the spawner; the rules are moved in
// and belong to it.
AdSpawner::AdSpawner(Script& owner, SpawnTable& table, SpawnRules rules)
    : owner_(owner), table_(table), rules_(std::move(rules)) {}

void AdSpawner::Describe(Describer& d) {
  d.PerScene("ADSParent", ADSParent);
  d.PerScene("SpawnPoints", SpawnPoints);
  table_.Describe(d);
  if (rules_.capsFromScene) {
    d.PerScene("MaxNumber", MaxNumber);
    d.PerScene("WaitTime", WaitTime);
  } else {
    d.Runtime("MaxNumber", MaxNumber);
    d.Runtime("WaitTime", WaitTime);
  }
  d.Runtime("Num", Num);
  d.Runtime("Rand", Rand);
  if (table_.WritesRandObj()) d.Runtime("RandObj", RandObj);
  d.Runtime("NowSpawnPoint", NowSpawnPoint);
  d.Runtime("Wait", Wait);
  d.Runtime("Spawned", Spawned);
  if (rules_.pause == SpawnRules::Pause::OnlyAfterSpawn) d.Runtime("spawned", spawned);
}

// A missing container counts as 0, so with a positive cap Step still gets past its first test and
// reports the missing container.
int AdSpawner::CountLive() {
  Num = ADSParent ? ADSParent->ChildCount() : 0;
  return Num;
}

SceneObject* AdSpawner::Step(bool gateOpen) {
  CountLive();
  // With MaxNumber 3 and three children, 3 >= 3 stops here. The test stands before the draws and
  // the scene reports, so a frame that is full, paused or gated makes neither; a cap of 0 stops
  // every step.
  if (Num >= MaxNumber || Wait || !gateOpen) return nullptr;
  if (!ADSParent) {
    ReportOnce("ADSParent", "has no container (ADSParent); nothing is spawned");
    return nullptr;
  }
  if (SpawnPoints.empty()) {
    ReportOnce("SpawnPoints", "has an empty SpawnPoints list; nothing is spawned");
    return nullptr;
  }
  // The draws come in this order: spawn point, category, element.
  Rand = Random::Range(0, static_cast<int>(SpawnPoints.size()));
  // Rand indexes unchecked: the empty list was turned away above, and the draw is bounded by the
  // list's size.
  NowSpawnPoint = SpawnPoints[Rand];
  const int category = Random::Range(0, table_.Categories());
  if (table_.WritesRandObj()) RandObj = category;
  const TemplateRef* templ = nullptr;
  if (!rules_.allows || rules_.allows(category)) templ = Choose(category);

  SceneObject* copy = nullptr;
  if (templ) {
    // The point is tested only once a template is chosen, so a missing one changes none of the
    // draws, only whether a copy is made.
    if (!NowSpawnPoint) {
      ReportOnce("SpawnPoints[" + std::to_string(Rand) + "]",
                 "has a spawn point that is gone (SpawnPoints[" + std::to_string(Rand) +
                     "]); draws of it spawn nothing");
    } else if ((copy = Instantiate(*templ, ADSParent.Get()))) {
      // The copy keeps the template's rotation and scale under the container; only its
      // world position comes from the spawn point.
      copy->SetPosition(NowSpawnPoint->Position());
      Spawned = copy;
      spawned = true;
    }
  }
  // Every copy starts a pause, and `Wait` is set at once: at most one copy per frame and per pause.
  if (rules_.pause == SpawnRules::Pause::AfterEveryAttempt || copy) owner_.StartRoutine(WaitIE(WaitTime));
  return copy;
}

const TemplateRef* AdSpawner::Choose(int category) {
  const SpawnRow* row = table_.RowOf(category);
  if (!row) return nullptr;
  if (row->single) {
    if (row->single->Empty()) {
      ReportOnce(row->field, std::string("has no template in ") + row->field + "; its draws spawn nothing");
      return nullptr;
    }
    return row->single;
  }
  if (!row->list) return nullptr;
  const std::vector<TemplateRef>& list = *row->list;
  const int needed = row->EntriesNeeded();
  // Turned away before the element draw: a list of 2 where 3 are needed makes no third draw.
  if (static_cast<int>(list.size()) < needed) {
    ReportOnce(row->field, std::string("holds ") + std::to_string(list.size()) + " of the " +
                               std::to_string(needed) + " templates its draws need in " + row->field +
                               "; they spawn nothing");
    return nullptr;
  }
  // A positive range draws among the leading entries: 3 on a list of five reaches indices 0 to 2.
  // kWholeList draws over the actual size; any other value keeps index 0 without a draw.
  int index = 0;
  if (row->range > 0) index = Random::Range(0, row->range);
  else if (row->range == SpawnRow::kWholeList) index = Random::Range(0, static_cast<int>(list.size()));
  if (list[index].Empty()) {
    ReportOnce(std::string(row->field) + "[" + std::to_string(index) + "]",
               std::string("has an empty entry ") + row->field + "[" + std::to_string(index) +
                   "]; its draws spawn nothing");
    return nullptr;
  }
  // Points into the table's own list, so use it at once, as Step does, and don't keep it across a
  // change to that list.
  return &list[index];
}

// The time is taken by value, so a later change of WaitTime affects the next pause, not the
// running one.
Routine AdSpawner::WaitIE(float time) {
  Wait = true;
  co_await WaitSeconds(time);
  Wait = false;
  if (rules_.pause == SpawnRules::Pause::OnlyAfterSpawn) spawned = false;
}

// The key alone decides: a second text under a known key stays silent, while "SpawnPoints" and
// "SpawnPoints[2]" are reported separately.
void AdSpawner::ReportOnce(const std::string& key, const std::string& what) {
  if (!reported_.insert(key).second) return;
  App::Log("Spawner of \"" + owner_.Object().Name() + "\" " + what);
}

}  // namespace zk
