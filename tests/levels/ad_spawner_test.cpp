// The shared spawning step: cap, game-time pause, draw order, the three tables, the tester-area
// rules, placement, field names and the scene faults it reports once.
#include "levels/ad_spawner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/rng.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

// Controllers that do nothing but spawn, one per table and rule set. They count pause starts.
template <class Table>
class HostBase : public Script {
 public:
  // Declared before the spawner because members are initialised in declaration order and the
  // spawner's constructor is handed this table.
  Table table;
  AdSpawner spawner;
  // Passed to every Step, so a test can close the gate between frames without touching the
  // spawner.
  bool gate = true;
  int pauses = 0;
  explicit HostBase(SpawnRules rules = {}) : spawner(*this, table, std::move(rules)) {}
  // The host adds no fields of its own, so the field names in a scene's JSON for a host are
  // exactly the spawner's.
  void Describe(Describer& d) override { spawner.Describe(d); }

 protected:
  // Counts a pause only when Wait turns from false to true across one Step. A pause still running
  // from an earlier frame adds nothing, so the total is the number of pauses started and not of
  // frames spent waiting.
  void RunStep() {
    const bool before = spawner.Wait;
    spawner.Step(gate);
    pauses += !before && spawner.Wait;
  }
};

class StandardHost : public HostBase<StandardTable> {
  ZK_SCRIPT(StandardHost)
 public:
  void Update() override { RunStep(); }
};
class KeyRoomHost : public HostBase<KeyRoomTable> {
  ZK_SCRIPT(KeyRoomHost)
 public:
  void Update() override { RunStep(); }
};
class StreamerHost : public HostBase<StreamerShowTable> {
  ZK_SCRIPT(StreamerHost)
 public:
  void Update() override { RunStep(); }
};
// The tester area's variant: after-frame hook, pause only after a spawn, one switch per row.
class TesterHost : public HostBase<StandardTable> {
  ZK_SCRIPT(TesterHost)
 public:
  // Indexed by table row, not by drawn category: the standard table folds 14 categories into 7
  // rows. All start off, so a fresh host refuses every draw.
  bool switches[7] = {};
  // The lambda is created before the base class and the switches exist, so it may only capture the
  // pointer here. It reads table and switches when it is called, which must not happen before
  // construction has finished.
  TesterHost()
      : HostBase({SpawnRules::Pause::OnlyAfterSpawn,
                  [this](int category) {
                    // A category without a row gives a negative index and must be refused before
                    // it is used on the array.
                    const int row = table.RowIndexOf(category);
                    return row >= 0 && switches[row];
                  },
                  false}) {}
  void LateUpdate() override { RunStep(); }
};
// SpawnWorld puts the host's type name into the scene as text, so a new host class needs its
// registration here as well.
ZK_REGISTER_SCRIPT(StandardHost)
ZK_REGISTER_SCRIPT(KeyRoomHost)
ZK_REGISTER_SCRIPT(StreamerHost)
ZK_REGISTER_SCRIPT(TesterHost)

using json = nlohmann::json;

std::vector<std::string> Names(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Template lists of a full standard table; each template is a tiny object named as itself.
json StandardLists() {
  // The list lengths are part of the tests: the draw-order test replays element draws from 0 to 3,
  // 0 to 1 and 0 to 11 against them, and the share test counts the 26 distinct names they add up
  // to.
  return {{"RealHealthKits", {"RH"}},         {"RealAmmoKits", {"RA"}},
          {"NetAds", Names("N", 4)},          {"FakeHealthKits", Names("FH", 2)},
          {"FakeAmmoKits", Names("FA", 2)},   {"FakeDownloadButtons", Names("D", 12)},
          {"TVAds", Names("TV", 4)}};
}
// One list of four and eight fields that each hold a single template name, written as plain
// strings and not as one-element lists.
json KeyRoomLists() {
  json j = {{"DownloadButton", Names("DB", 4)}};
  for (const char* single : {"DownloadNowFakeBTN", "DownloadNowFakeTXT", "SecureDownloadFakeTXT",
                             "SecureDownloadFakeBTN", "FastDownloadFakeBTN", "FastDownloadFakeTXT",
                             "DownloadFakeBTN", "DownloadFakeTXT"})
    j[single] = single;
  return j;
}

// A world with a container "ADS", spawn points P0.. and one host on the "MANAGER" object.
struct SpawnWorld {
  // Must stay above the fixture: the constructor writes the template files into this folder while
  // initialising fx, and members are destroyed in reverse order, so the folder outlives the world
  // that reads from it.
  test::TempAssets assets;
  test::Fixture fx;
  SceneObject* container = nullptr;
  std::vector<SceneObject*> points;

  // Writes a template file for every name the tests' lists can mention, then points the fixture at
  // that folder. A name added to one of the lists needs an entry here too.
  static test::FixtureOptions Options(const test::TempAssets& a) {
    std::vector<std::string> all = {"RH", "RA", "Masher"};
    for (auto& group : {Names("N", 4), Names("FH", 2), Names("FA", 2), Names("D", 12), Names("TV", 4),
                        Names("DB", 4), Names("F", 5)})
      all.insert(all.end(), group.begin(), group.end());
    for (const char* single : {"DownloadNowFakeBTN", "DownloadNowFakeTXT", "SecureDownloadFakeTXT",
                               "SecureDownloadFakeBTN", "FastDownloadFakeBTN", "FastDownloadFakeTXT",
                               "DownloadFakeBTN", "DownloadFakeTXT"})
      all.push_back(single);
    for (const std::string& n : all) a.Write("templates/" + n + ".json", json{{"name", n}}.dump());
    // One template with its own local placement, to see what the copy keeps.
    a.Write("templates/Placed.json",
            R"({"name": "Placed", "position": [0, 5, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]})");
    test::FixtureOptions o;
    o.assetsDir = a.Path();
    return o;
  }

  // `host` is the host's type name; `fields` its fields besides container and points.
  SpawnWorld(const std::string& host, json fields, int pointCount = 3) : fx(Options(assets)) {
    // Spawn points get distinct positions, P2 for instance at (20, 0, -8), so comparing a copy's
    // position shows which point was used.
    json objects = json::array();
    objects.push_back({{"name", "ADS"}});
    json pointNames = json::array();
    for (int i = 0; i < pointCount; ++i) {
      objects.push_back({{"name", "P" + std::to_string(i)}, {"position", {10.0 * i, 0, -4.0 * i}}});
      pointNames.push_back("P" + std::to_string(i));
    }
    fields["type"] = host;
    fields["ADSParent"] = "ADS";
    fields["SpawnPoints"] = pointNames;
    // The tester host describes its cap and pause length as runtime fields, not as scene fields,
    // so they are kept out of the JSON and its test sets them on the spawner directly.
    if (host == "TesterHost") {
      fields.erase("MaxNumber");
      fields.erase("WaitTime");
    }
    objects.push_back({{"name", "Manager"}, {"tag", "MANAGER"}, {"components", {fields}}});
    fx.Build(json{{"objects", objects}});
    // Lookups work only after Build has created the objects. The pointers are raw, so a test that
    // destroys one of these objects must not use its pointer afterwards.
    container = FindByName("ADS");
    for (int i = 0; i < pointCount; ++i) points.push_back(FindByName("P" + std::to_string(i)));
  }

  template <class H>
  H* Host() {
    return FindWithTag("MANAGER")->GetComponent<H>();
  }
  // Copies under the container, by name.
  std::map<std::string, int> Census() const {
    // Counts direct children only. Copies of one template share its name, which is what makes
    // counting by name possible.
    std::map<std::string, int> out;
    for (SceneObject* c : container->Children()) ++out[c->Name()];
    return out;
  }
};

// Adds the two numbers to a set of lists. Code that loops over the lists as arrays has to run
// before this call.
json WithCaps(json lists, int maxNumber, double waitTime) {
  lists["MaxNumber"] = maxNumber;
  lists["WaitTime"] = waitTime;
  return lists;
}

TEST(AdSpawner, FillsToTheCapOneCopyPerPauseOfGameTimeAndStandsStillWhilePaused) {
  SpawnWorld w("StandardHost", WithCaps(StandardLists(), 5, 2));
  auto* host = w.Host<StandardHost>();
  w.fx.Step(1);
  EXPECT_EQ(w.container->ChildCount(), 1) << "the first frame spawns";
  EXPECT_TRUE(host->spawner.Wait);
  EXPECT_EQ(host->spawner.Spawned.Get(), w.container->Child(0));

  // Paused game: the pause's countdown stands still too.
  w.fx.World().SetTimeScale(0);
  // Ten seconds is five times the pause, so a countdown that ignored the time scale would have
  // ended and let a second copy in.
  w.fx.StepSeconds(10);
  EXPECT_EQ(w.container->ChildCount(), 1);
  EXPECT_TRUE(host->spawner.Wait);
  w.fx.World().SetTimeScale(1);

  w.fx.StepSeconds(1.9);
  EXPECT_EQ(w.container->ChildCount(), 1);
  // 1.9 and 0.2 seconds together pass the 2-second pause; the checks on both sides pin the second
  // copy to that moment.
  w.fx.StepSeconds(0.2);
  EXPECT_EQ(w.container->ChildCount(), 2);
  // Three more pauses of 2 seconds bring the count from 2 to the cap of 5.
  w.fx.StepSeconds(2 * 3);
  EXPECT_EQ(w.container->ChildCount(), 5);
  EXPECT_EQ(host->spawner.Num, 5);
  w.fx.StepSeconds(20);
  EXPECT_EQ(w.container->ChildCount(), 5) << "nothing while at the cap";
  // The fifth copy starts a pause as well, although the cap then stops the next one. Frames spent
  // at the cap start none.
  EXPECT_EQ(host->pauses, 5);

  Destroy(w.container->Child(2));
  w.fx.Step(1);  // the copy is freed at the end of this frame
  EXPECT_EQ(w.container->ChildCount(), 4);
  w.fx.Step(1);  // the pause is long over: the next frame refills
  EXPECT_EQ(w.container->ChildCount(), 5);
  EXPECT_EQ(host->pauses, 6);
}

TEST(AdSpawner, DrawsSpawnPointThenCategoryThenElementOnlyWhereTheRowDrawsOne) {
  SpawnWorld w("StandardHost", WithCaps(StandardLists(), 1000, 0), 5);
  auto* host = w.Host<StandardHost>();
  engine::Rng replica(1);  // the fixture's seed; nothing else in this world draws
  // Gives each of the 14 categories a name prefix and an element range, where 0 marks a
  // single-template list for which no third number is drawn. Category 10 means D plus a draw from
  // 0 to 11, while category 2 means RA straight away.
  const std::map<int, std::pair<std::string, int>> rows = {
      {0, {"RH", 0}}, {1, {"RA", 0}},  {2, {"RA", 0}},  {3, {"N", 4}},   {4, {"N", 4}},
      {5, {"FH", 2}}, {6, {"FH", 2}},  {7, {"FA", 2}},  {8, {"FA", 2}},  {9, {"D", 12}},
      {10, {"D", 12}}, {11, {"TV", 4}}, {12, {"TV", 4}}, {13, {"TV", 4}}};
  for (int spawn = 0; spawn < 60; ++spawn) {
    SCOPED_TRACE(spawn);
    // The replica has to draw in the spawner's exact order and number. One draw too many or too
    // few would shift the sequence and make the following spawns disagree as well.
    const int point = replica.Range(0, 5);
    const int category = replica.Range(0, 14);
    const auto& [prefix, range] = rows.at(category);
    const std::string name = range ? prefix + std::to_string(replica.Range(0, range)) : prefix;
    w.fx.Step(2);  // a 0-second pause still leaves a frame between two copies
    ASSERT_EQ(w.container->ChildCount(), spawn + 1);
    EXPECT_EQ(host->spawner.Rand, point);
    EXPECT_EQ(host->spawner.RandObj, category);
    EXPECT_EQ(host->spawner.NowSpawnPoint.Get(), w.points[point]);
    EXPECT_EQ(host->spawner.Spawned->Name(), name);
    EXPECT_EQ(host->spawner.Spawned->Position(), w.points[point]->Position());
  }
}

TEST(AdSpawner, StandardTableSharesOverManySeededDraws) {
  SpawnWorld w("StandardHost", WithCaps(StandardLists(), 100000, 0));
  const int spawns = 2800;
  // Each copy takes two frames at a pause of 0 seconds, so 5600 frames give 2800 copies.
  w.fx.Step(2 * spawns);
  ASSERT_EQ(w.container->ChildCount(), spawns);
  std::map<std::string, int> byGroup;
  for (const auto& [name, n] : w.Census()) {
    // Strips the trailing element number, so that TV0 to TV3 are all counted under TV.
    std::string group = name;
    while (!group.empty() && std::isdigit(static_cast<unsigned char>(group.back()))) group.pop_back();
    byGroup[group] += n;
  }
  // Shares in fourteenths, one per category that leads to the group. TV has three categories, so
  // about 600 of the 2800 copies are expected, and the tolerance of 0.02 allows 56 either way.
  const std::map<std::string, double> shares = {{"RH", 1}, {"RA", 2}, {"N", 2}, {"FH", 2},
                                                {"FA", 2}, {"D", 2},  {"TV", 3}};
  for (const auto& [group, in14] : shares)
    EXPECT_NEAR(byGroup[group] / double(spawns), in14 / 14, 0.02) << group;
  // Every element of each drawn range turns up, and nothing else does.
  const auto census = w.Census();
  for (const char* name : {"N3", "FH1", "FA1", "D0", "D11", "TV0", "TV3"}) EXPECT_GT(census.count(name), 0u) << name;
  // The sum is 26, one term per list. A missing element or an unexpected name would change it.
  EXPECT_EQ(census.size(), 1u + 1 + 4 + 2 + 2 + 12 + 4);
}

TEST(AdSpawner, KeyRoomDrawsThatSpawnNothingStillStartThePause) {
  SpawnWorld w("KeyRoomHost", WithCaps(KeyRoomLists(), 100000, 0));
  auto* host = w.Host<KeyRoomHost>();
  std::map<int, int> draws;
  int empties = 0;
  for (int attempt = 0; attempt < 600; ++attempt) {
    const int before = w.container->ChildCount();
    // One frame for the attempt and one for its 0-second pause to end, which keeps the loop at one
    // draw per round.
    w.fx.Step(2);
    ASSERT_EQ(host->pauses, attempt + 1) << "one pause per attempt, whatever it drew";
    const int drawn = host->spawner.RandObj;
    ++draws[drawn];
    // These four of the 15 draws have no template behind them. About 160 of the 600 attempts
    // should therefore leave the child count unchanged and still start a pause.
    const bool nothing = drawn == 4 || drawn == 6 || drawn == 8 || drawn == 10;
    empties += nothing;
    EXPECT_EQ(w.container->ChildCount(), before + (nothing ? 0 : 1)) << "draw " << drawn;
  }
  EXPECT_EQ(draws.size(), 15u) << "draws cover 0 to 14";
  EXPECT_GT(empties, 0);
  const auto census = w.Census();
  for (const char* name : {"DB0", "DB3", "DownloadNowFakeBTN", "DownloadFakeTXT"}) EXPECT_GT(census.count(name), 0u) << name;
}

TEST(AdSpawner, StreamerShowSpawnsTheMasherOneInTenElseAnyOfTheFaces) {
  json lists = {{"Faces", Names("F", 5)}, {"Masher", "Masher"}};
  SpawnWorld w("StreamerHost", WithCaps(lists, 100000, 0));
  const int spawns = 2000;
  w.fx.Step(2 * spawns);
  const auto census = w.Census();
  EXPECT_NEAR(census.at("Masher") / double(spawns), 0.1, 0.02);
  // The nine tenths left over by the Masher are split evenly, so each face should come about 360
  // times in 2000, give or take 50.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(census.at("F" + std::to_string(i)) / double(spawns), 0.9 / 5, 0.025);
  EXPECT_EQ(w.Host<StreamerHost>()->spawner.RandObj, 0) << "the streamer show keeps no category draw";
}

TEST(AdSpawner, TesterAreaWithEverySwitchOffSpawnsNothingStartsNoPauseAndDrawsAgainEveryFrame) {
  SpawnWorld w("TesterHost", StandardLists(), 4);
  auto* host = w.Host<TesterHost>();
  // Set here because the scene gives this host neither value.
  host->spawner.MaxNumber = 10;
  host->spawner.WaitTime = 1;
  engine::Rng replica(1);
  // A refused draw starts no pause, so every single frame uses up two numbers, point and category.
  // The replica stays in step only because no element is drawn after a refusal.
  for (int frame = 0; frame < 50; ++frame) {
    const int point = replica.Range(0, 4);
    const int category = replica.Range(0, 14);  // refused before any element draw
    w.fx.Step(1);
    ASSERT_EQ(host->spawner.Rand, point) << frame;
    ASSERT_EQ(host->spawner.RandObj, category) << frame;
  }
  EXPECT_EQ(w.container->ChildCount(), 0);
  EXPECT_EQ(host->pauses, 0);
  EXPECT_FALSE(host->spawner.Wait);
  EXPECT_FALSE(host->spawner.spawned);

  // Only the television ads on: only they come, and only a spawn starts the pause.
  host->switches[StandardTable::kTV] = true;
  while (w.container->ChildCount() == 0) w.fx.Step(1);
  // The loop above ends on the first frame that draws one of the three television categories out
  // of 14. The refused frames before it leave the pause count at 0, so this spawn makes it 1.
  EXPECT_TRUE(host->spawner.Wait);
  EXPECT_TRUE(host->spawner.spawned);
  EXPECT_EQ(host->pauses, 1);
  // One copy already hangs under the container, so a cap of 1 is full and no new spawn can set
  // Wait again before it is checked.
  host->spawner.MaxNumber = 1;  // hold further spawns, to see the pause end
  w.fx.StepSeconds(1.1);
  EXPECT_FALSE(host->spawner.Wait);
  EXPECT_FALSE(host->spawner.spawned) << "the end of the pause clears it";
  host->spawner.MaxNumber = 10;
  // Nine more copies need nine 1-second pauses plus a few frames of refused draws between them,
  // for which 30 seconds leaves ample room.
  w.fx.StepSeconds(30);
  EXPECT_EQ(w.container->ChildCount(), 10);
  EXPECT_EQ(host->pauses, 10);
  for (const auto& [name, n] : w.Census()) EXPECT_EQ(name.substr(0, 2), "TV");
}

TEST(AdSpawner, ClosedGateOrCapAtZeroSpawnsAndDrawsNothingButStillCounts) {
  SpawnWorld w("StandardHost", WithCaps(StandardLists(), 5, 0));
  auto* host = w.Host<StandardHost>();
  host->gate = false;
  // A child that the spawner did not make, used to show that foreign objects take up room under
  // the cap.
  SceneObject* stray = w.fx.Object("Stray", w.container);
  w.fx.Step(30);
  EXPECT_EQ(w.container->ChildCount(), 1);
  EXPECT_EQ(host->spawner.Num, 1) << "the live count is the container's child count, copies or not";
  EXPECT_EQ(host->pauses, 0);
  // The first number from the world's generator equals that of a fresh one with the same seed only
  // if nothing was drawn before. The comparison itself uses up one draw.
  EXPECT_EQ(Random::Range(0, 1000000), engine::Rng(1).Range(0, 1000000)) << "no draw was made";

  host->gate = true;
  host->spawner.MaxNumber = 0;
  w.fx.Step(30);
  EXPECT_EQ(w.container->ChildCount(), 1);
  // A negative cap has to behave like a full one, not like no limit.
  host->spawner.MaxNumber = -3;
  w.fx.Step(30);
  EXPECT_EQ(w.container->ChildCount(), 1);
  // The stray fills one of the two places, so exactly one copy fits. It comes on the very next
  // frame because no pause has been started so far.
  host->spawner.MaxNumber = 2;
  w.fx.Step(1);
  EXPECT_EQ(w.container->ChildCount(), 2);
  (void)stray;
}

TEST(AdSpawner, CopiesSitUnderTheContainerAtTheSpawnPointKeepingTheTemplatesRotationAndScale) {
  json lists = StandardLists();
  // Every list entry becomes the same template, so the result does not depend on which category is
  // drawn.
  for (auto& field : lists.items())
    for (auto& entry : field.value()) entry = "Placed";
  SpawnWorld w("StandardHost", WithCaps(lists, 3, 0));
  // Moves and turns the container before the first spawn, so that world and local values differ
  // and the checks below can tell them apart.
  w.container->SetPosition({100, 0, 0});
  w.container->SetLocalEulerAngles({0, 45, 0});
  w.fx.Step(1);
  ASSERT_EQ(w.container->ChildCount(), 1);
  SceneObject* copy = w.container->Child(0);
  auto* host = w.Host<StandardHost>();
  EXPECT_EQ(copy->Parent(), w.container);
  const Vec3 at = host->spawner.NowSpawnPoint->Position();
  // The copy stands at the spawn point in world space; neither the container's offset of 100 nor
  // the template's own position of (0, 5, 0) is added.
  EXPECT_NEAR(glm::distance(copy->Position(), at), 0, 1e-4);
  const Vec3 euler = copy->LocalEulerAngles();
  // A template rotation kept in world space would show here as 45, which is 90 less the
  // container's own 45.
  EXPECT_NEAR(euler.y, 90, 1e-3) << "the template's own rotation, relative to the container";
  EXPECT_EQ(copy->LocalScale(), Vec3(2));
}

TEST(AdSpawner, SceneFaultsSpawnNothingThereAndAreReportedOnce) {
  {
    SCOPED_TRACE("empty spawn points");
    SpawnWorld w("StandardHost", WithCaps(StandardLists(), 5, 0), 0);
    w.fx.Step(100);
    EXPECT_EQ(w.container->ChildCount(), 0);
    // Without spawn points there is no attempt at all, so not even the rule of pausing after every
    // attempt applies.
    EXPECT_EQ(w.Host<StandardHost>()->pauses, 0);
    EXPECT_EQ(w.fx.LogCount("SpawnPoints"), 1);
  }
  {
    SCOPED_TRACE("short lists");
    json lists = StandardLists();
    // Two of the four elements exist, yet the whole row must be refused: the check at the end of
    // this block expects that not even N0 appears.
    lists["NetAds"] = Names("N", 2);      // 4 needed
    lists["RealHealthKits"] = json::array();  // 1 needed
    SpawnWorld w("StandardHost", WithCaps(lists, 100000, 0));
    auto* host = w.Host<StandardHost>();
    int shortDraws = 0;
    for (int i = 0; i < 400; ++i) {
      const int before = w.container->ChildCount();
      w.fx.Step(2);
      const int drawn = host->spawner.RandObj;
      // Category 0 draws from the health kits, 3 and 4 from the net ads. That is 3 of 14, or about
      // 86 of 400 attempts, well above the 20 asked for below.
      const bool isShort = drawn == 0 || drawn == 3 || drawn == 4;
      shortDraws += isShort;
      EXPECT_EQ(w.container->ChildCount(), before + (isShort ? 0 : 1)) << drawn;
    }
    EXPECT_EQ(host->pauses, 400) << "the score mode's rule: a pause after every attempt";
    EXPECT_GT(shortDraws, 20);
    EXPECT_EQ(w.fx.LogCount("NetAds"), 1);
    EXPECT_EQ(w.fx.LogCount("RealHealthKits"), 1);
    EXPECT_EQ(w.Census().count("N0"), 0u);
  }
  {
    SCOPED_TRACE("container gone, spawn point gone");
    SpawnWorld w("StandardHost", WithCaps(StandardLists(), 100000, 0), 1);
    // Removed at once, so the very first frame already meets a list whose only entry is gone. This
    // differs from an empty list and is reported with its own message.
    DestroyImmediate(w.points[0]);
    w.fx.Step(40);
    EXPECT_EQ(w.container->ChildCount(), 0);
    EXPECT_EQ(w.fx.LogCount("spawn point"), 1);
    // Takes effect at the end of the next frame. From then on w.container points to a freed
    // object, so only the log and the spawner's count are checked.
    Destroy(w.container);
    w.fx.Step(40);
    EXPECT_EQ(w.fx.LogCount("container"), 1);
    EXPECT_EQ(w.Host<StandardHost>()->spawner.Num, 0);
  }
}

// Lists field names and kinds as a Describe gives them.
class FieldLister : public Describer {
 public:
  // Kept in the order of the calls, because the test compares order as well as names.
  std::vector<std::pair<std::string, FieldKind>> fields;
  void Field(const char* name, FieldSlot, FieldKind kind) override { fields.emplace_back(name, kind); }
  void Operation(const char*, OpInvoker) override {}
  // Filters by kind without reordering, so each result can be compared with a literal list.
  std::vector<std::string> Of(FieldKind kind) const {
    std::vector<std::string> out;
    for (const auto& [n, k] : fields)
      if (k == kind) out.push_back(n);
    return out;
  }
};

TEST(AdSpawner, DescribesItsFieldsUnderTheGamesNamesInOrder) {
  using V = std::vector<std::string>;
  const V runtime = {"Num", "Rand", "RandObj", "NowSpawnPoint", "Wait", "Spawned"};
  // The expected names for one host, split by kind. The label only identifies the host in a
  // failure message.
  struct Case {
    const char* what;
    V perScene, runtime;
  };
  test::Fixture fx;
  // All four hosts share one object and no frame is stepped, since Describe alone is under test.
  SceneObject* o = fx.Object("Manager");
  std::vector<std::pair<Script*, Case>> cases = {
      {fx.Add<StandardHost>(o),
       {"standard",
        {"ADSParent", "SpawnPoints", "RealHealthKits", "RealAmmoKits", "NetAds", "FakeHealthKits", "FakeAmmoKits",
         "FakeDownloadButtons", "TVAds", "MaxNumber", "WaitTime"},
        runtime}},
      {fx.Add<KeyRoomHost>(o),
       {"key room",
        {"ADSParent", "SpawnPoints", "DownloadButton", "DownloadNowFakeBTN", "DownloadNowFakeTXT",
         "SecureDownloadFakeTXT", "SecureDownloadFakeBTN", "FastDownloadFakeBTN", "FastDownloadFakeTXT",
         "DownloadFakeBTN", "DownloadFakeTXT", "MaxNumber", "WaitTime"},
        runtime}},
      {fx.Add<StreamerHost>(o),
       {"streamer show",
        {"ADSParent", "SpawnPoints", "Faces", "Masher", "MaxNumber", "WaitTime"},
        {"Num", "Rand", "NowSpawnPoint", "Wait", "Spawned"}}},
      {fx.Add<TesterHost>(o),
       {"tester area",
        {"ADSParent", "SpawnPoints", "RealHealthKits", "RealAmmoKits", "NetAds", "FakeHealthKits", "FakeAmmoKits",
         "FakeDownloadButtons", "TVAds"},
        {"MaxNumber", "WaitTime", "Num", "Rand", "RandObj", "NowSpawnPoint", "Wait", "Spawned", "spawned"}}},
  };
  // The streamer host must lack RandObj, having no category draw. The tester host must list
  // MaxNumber and WaitTime first among its runtime fields and add the lower-case spawned flag at
  // the end.
  for (auto& [script, c] : cases) {
    SCOPED_TRACE(c.what);
    FieldLister lister;
    script->Describe(lister);
    EXPECT_EQ(lister.Of(FieldKind::PerScene), c.perScene);
    EXPECT_EQ(lister.Of(FieldKind::Runtime), c.runtime);
  }
}

}  // namespace
}  // namespace zk
