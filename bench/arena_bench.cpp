// Frame cost of a score-mode arena full of awake ads chasing the player.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "enemies/ad.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "levels/score_mode.h"
#include "platform/platform.h"

namespace zk {
namespace {

using json = nlohmann::json;

// Stands in for the player's Script: takes the ads' hits and thefts, never dies.
class ArenaPlayer : public Script {
  ZK_SCRIPT(ArenaPlayer)
 public:
  int hits = 0;
  void Hit(int) { ++hits; }
  void Resupply(int) {}
  void Describe(Describer& d) override {
    d.Op("Hit", &ArenaPlayer::Hit);
    d.Op("Resupply", &ArenaPlayer::Resupply);
  }
};
ZK_REGISTER_SCRIPT(ArenaPlayer)

// An ad as the arena's templates build it: agent, body collider, sound, picture, close button.
constexpr const char* kAd = R"({"name": "NetAd", "layer": "Enemy",
  "components": [
    {"type": "AD", "Spawned": true, "Score": 10, "HP": 30, "Damage": 10, "CoolDownTime": 2, "Range": 14,
     "MyAudioSource": "NetAd", "MyAgent": "NetAd", "UI": "UI", "HitPrefab": "Fx", "DiePrefab": "Fx",
     "ButtonDiePrefab": "Fx", "UI1": "textures/ads/net_1_a.png", "UI2": "textures/ads/net_1_b.png",
     "BattleCry": ["sounds/battle_cry_1.wav", "sounds/battle_cry_2.wav", "sounds/battle_cry_3.wav", "sounds/battle_cry_4.wav"],
     "HitSound": ["sounds/hit_1.wav", "sounds/hit_2.wav", "sounds/hit_3.wav", "sounds/hit_4.wav"]},
    {"type": "NavAgent", "speed": 2.6, "acceleration": 8, "angularSpeed": 360, "radius": 0.45},
    {"type": "BoxCollider", "center": [0, 1, 0], "size": [1.6, 2, 1]},
    {"type": "AudioSource", "spatial": true}],
  "children": [{"name": "UI", "position": [0, 1.6, 0.45], "scale": [1.6, 0.8, 1],
    "components": [{"type": "MeshRenderer", "mesh": "quad"}],
    "children": [{"name": "Close", "position": [0.44, 0.38, 0.02], "scale": [0.12, 0.24, 1],
      "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]},
                     {"type": "CloseButton", "ParentCode": "NetAd", "IsCloseButton": true}]}]}]})";

// A walled floor (80 × 80 unless asked larger), the player in the middle, 16 spawn points on a
// ring, the controller.
json ArenaScene(int maxNumber, double side = 80) {
  const double h = side / 2;
  json objects = {
      {{"name", "Floor"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {side, 1, side}}}}}},
      {{"name", "WallN"}, {"position", {0, 2, h + 0.5}}, {"components", {{{"type", "BoxCollider"}, {"size", {side + 2, 4, 1}}}}}},
      {{"name", "WallS"}, {"position", {0, 2, -h - 0.5}}, {"components", {{{"type", "BoxCollider"}, {"size", {side + 2, 4, 1}}}}}},
      {{"name", "WallE"}, {"position", {h + 0.5, 2, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {1, 4, side}}}}}},
      {{"name", "WallW"}, {"position", {-h - 0.5, 2, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {1, 4, side}}}}}},
      {{"name", "FPSController"}, {"tag", "Player"}, {"position", {0, 1, 0}},
       {"components", {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
                       {{"type", "FirstPersonController"}}}},
       {"children", {{{"name", "Camera"}, {"tag", "MainCamera"}, {"position", {0, 0.6, 0}},
                      {"components", {{{"type", "ArenaPlayer"}}}}}}}},
      {{"name", "Target"}, {"tag", "AITarget"}, {"position", {0, 0, 0}}},
      {{"name", "ADS"}},
      {{"name", "ScoreLine"}, {"components", {{{"type", "Text"}}}}},
  };
  json points = json::array();
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * 3.14159265358979 / 16;
    const std::string name = "Spawn" + std::to_string(i);
    objects.push_back({{"name", name}, {"position", {30 * std::cos(a), 0, 30 * std::sin(a)}}});
    points.push_back(name);
  }
  json controller = {{"type", "ScoreMode"}, {"ADSParent", "ADS"}, {"SpawnPoints", points},
                     {"MaxNumber", maxNumber}, {"WaitTime", 0.0}, {"Player", "FPSController"},
                     {"PlayerCode", "Camera"}, {"ScoreText", "ScoreLine"}};
  for (const char* list : {"RealHealthKits", "RealAmmoKits", "NetAds", "FakeHealthKits", "FakeAmmoKits",
                           "FakeDownloadButtons", "TVAds"})
    controller[list] = json(std::vector<std::string>(12, "NetAd"));
  objects.push_back({{"name", "Manager"}, {"tag", "MANAGER"}, {"components", {controller}}});
  return {{"objects", objects}};
}

struct Arena {
  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
  SceneObject* container = nullptr;

  // How the ads come in: spawned one copy every other frame and left to reach the crowd round
  // the player (the game's own way), or placed at once 2 units apart, every ad's box on a floor
  // as large as they need (a full arena of any size without the minutes of filling).
  enum class Fill { Spawned, Placed };

  Arena(int ads, bool colliders, Fill fill = Fill::Spawned) {
    char tmpl[] = "/tmp/zarnik-arena-XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::filesystem::create_directories(dir / "templates");
    json ad = json::parse(kAd);
    if (!colliders) {
      // Without its two colliders the ad still chases through the navigation agents, but the
      // physics world has no crowd to keep apart: what is left is the Scripts and the agents.
      ad["components"].erase(2);
      ad["children"][0]["children"][0]["components"].erase(0);
    }
    std::ofstream(dir / "templates/NetAd.json") << ad.dump();
    std::ofstream(dir / "templates/Fx.json") << R"({"name": "Fx"})";
    engine::WorldConfig cfg;
    cfg.assetsDir = dir.string();
    world = std::make_unique<engine::World>(cfg, engine::Devices{});
    std::vector<SceneObject*> roots;
    std::string error;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(ads))));
    const float spacing = 2.f;
    const double floor = std::max(80.0, spacing * side + 4.0);
    if (!world->Loader().BuildFromJson(ArenaScene(ads, floor), "arena", nullptr, roots, error))
      throw std::runtime_error(error);
    container = world->FindByName("ADS");
    if (fill != Fill::Spawned) {
      const float first = -spacing * static_cast<float>(side) / 2;
      for (int i = 0; i < ads; ++i) {
        const Vec3 at(first + spacing * (0.5f + static_cast<float>(i % side)), 0.f,
                      first + spacing * (0.5f + static_cast<float>(i / side)));
        if (!world->Instantiate(TemplateRef{"NetAd"}, container, &at, nullptr)) throw std::runtime_error("no ad");
      }
      world->StepFrames(3);
      return;
    }
    // Fill the arena (one copy every other frame), then give the last ones time to reach the
    // crowd around the player (30 units at 2.6 units per second): the timed frames are the
    // steady state of a full arena, not its filling.
    for (int frame = 0; frame < 4 * ads + 100 && container->ChildCount() < ads; ++frame) world->Step(1.0 / 60.0);
    world->StepSeconds(15);
  }
  ~Arena() {
    world.reset();
    std::filesystem::remove_all(dir);
  }
  int Chasing() const {
    int n = 0;
    for (SceneObject* c : container->Children())
      if (auto* ad = c->GetComponent<AD>()) n += !ad->Far && !ad->Playerded && !ad->Waiting;
    return n;
  }
};

void BM_ScoreModeArenaFrame(benchmark::State& state) {
  const int ads = static_cast<int>(state.range(0));
  Arena arena(ads, state.range(1) != 0);
  if (arena.container->ChildCount() != ads) {
    state.SkipWithError("the arena did not fill");
    return;
  }
  const int hitsBefore = arena.world->FindWithTag("MainCamera")->GetComponent<ArenaPlayer>()->hits;
  for (auto _ : state) arena.world->Step(1.0 / 60.0);
  state.counters["live_ads"] = arena.container->ChildCount();
  state.counters["chasing_at_end"] = arena.Chasing();
  state.counters["contacts"] = arena.world->FindWithTag("MainCamera")->GetComponent<ArenaPlayer>()->hits - hitsBefore;
}
// Arguments: live ads; 1 = ads with their colliders (the game), 0 = without (Scripts and agents
// only). A fixed number of frames, so that every run times the same stretch of the same simulation.
BENCHMARK(BM_ScoreModeArenaFrame)
    ->ArgNames({"ads", "colliders"})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The frame per ad as the arena grows: N ads placed 2 units apart, awake and setting off
// toward the player; 120 frames timed from the first second after they were placed.
void BM_ArenaFramePerAd(benchmark::State& state) {
  const int ads = static_cast<int>(state.range(0));
  Arena arena(ads, true, Arena::Fill::Placed);
  if (arena.container->ChildCount() != ads) {
    state.SkipWithError("the ads were not all placed");
    return;
  }
  arena.world->StepFrames(60);
  for (auto _ : state) arena.world->Step(1.0 / 60.0);
  state.counters["per_ad"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(ads),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["chasing_at_end"] = arena.Chasing();
}
BENCHMARK(BM_ArenaFramePerAd)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

// N arena ads with every component they have (agent, two colliders, the body's on the floor,
// sound, picture, close button, their Scripts) destroyed in one frame; the timed part is that
// frame (the ads' last).
void BM_DestroyAdsInOneFrame(benchmark::State& state) {
  const int ads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto arena = std::make_unique<Arena>(ads, true, Arena::Fill::Placed);
    if (arena->container->ChildCount() != ads) {
      state.SkipWithError("the ads were not all placed");
      return;
    }
    for (SceneObject* ad : ObjectList(arena->container->Children())) Destroy(ad);
    state.ResumeTiming();
    arena->world->Step(1.0 / 60.0);
    state.PauseTiming();
    if (arena->container->ChildCount() != 0) state.SkipWithError("ads were left");
    arena.reset();
    state.ResumeTiming();
  }
  state.counters["per_ad"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(ads),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyAdsInOneFrame)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk
