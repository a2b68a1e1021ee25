// How the engine's costs grow with the scene: freeing many objects in one frame, the per-Script
// cost of a frame against a bare loop of virtual calls, and Scripts without per-frame hooks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {
namespace {

// Has a per-frame hook that does almost nothing.
class Ticker : public Script {
  ZK_SCRIPT(Ticker)
 public:
  float angle = 0;
  void Update() override { angle += 90.f * static_cast<float>(Time::DeltaTime()); }
};

// Only a start hook, like most of a scene's props and interface Scripts.
class Prop : public Script {
  ZK_SCRIPT(Prop)
 public:
  int started = 0;
  void Start() override { ++started; }
};

// N objects (each with a child and a Script) created and started, then destroyed in one frame;
// the timed part is the frame that frees them.
void BM_DestroyInOneFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>(engine::WorldConfig{}, engine::Devices{});
    SceneObject* container = world->CreateObject("ADS");
    std::vector<SceneObject*> made;
    made.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      SceneObject* o = world->CreateObject("Ad", container);
      o->SetTag(i % 2 ? "Enemy" : "Untagged");
      world->AddComponent<Prop>(*o);
      world->AddComponent<Ticker>(*world->CreateObject("CloseButton", o));
      made.push_back(o);
    }
    world->Step(1.0 / 60.0);
    for (SceneObject* o : made) world->Destroy(o);
    state.ResumeTiming();
    world->Step(1.0 / 60.0);
    state.PauseTiming();
    if (world->Objects().size() != 1) state.SkipWithError("objects were left");
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DestroyInOneFrame)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A scene of N objects is replaced by an empty one: the load frees the old objects.
void BM_SceneReplaced(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>(engine::WorldConfig{}, engine::Devices{});
    for (int i = 0; i < n; ++i) world->AddComponent<Ticker>(*world->CreateObject("Thing"));
    world->Step(1.0 / 60.0);
    state.ResumeTiming();
    world->ClearScene();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SceneReplaced)->Arg(10000)->Unit(benchmark::kMillisecond);

void PerScript(benchmark::State& state) {
  state.counters["ns_per_script"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The frame of a world of N Scripts with a per-frame hook (a camera among them, as in a game).
void BM_FrameWithUpdatingScripts(benchmark::State& state) {
  engine::World world({}, {});
  world.CreateObject("Camera")->SetTag("MainCamera");
  for (int i = 0; i < state.range(0); ++i) world.AddComponent<Ticker>(*world.CreateObject("T"));
  world.Step(1.0 / 60.0);
  for (auto _ : state) world.Step(1.0 / 60.0);
  PerScript(state);
}
BENCHMARK(BM_FrameWithUpdatingScripts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same number of Scripts with only a start hook: after their first frame they cost nothing.
void BM_FrameWithStartOnlyScripts(benchmark::State& state) {
  engine::World world({}, {});
  world.CreateObject("Camera")->SetTag("MainCamera");
  for (int i = 0; i < state.range(0); ++i) world.AddComponent<Prop>(*world.CreateObject("P"));
  world.Step(1.0 / 60.0);
  for (auto _ : state) world.Step(1.0 / 60.0);
  PerScript(state);
}
BENCHMARK(BM_FrameWithStartOnlyScripts)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: a bare loop over N heap objects, each with one virtual per-frame hook doing the
// Ticker's sum with a frame time it already holds, no engine anywhere.
class BareTicker {
 public:
  virtual ~BareTicker() = default;
  virtual void Update() { angle += 90.f * static_cast<float>(dt); }
  double dt = 1.0 / 60.0;
  float angle = 0;
};
// The call stays a call through the object's table, as the world's is: the compiler, seeing the
// one type, would otherwise inline it.
__attribute__((optimize("no-devirtualize", "no-devirtualize-speculatively")))
void BM_BareVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<BareTicker>> objects;
  for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<BareTicker>());
  for (auto _ : state) {
    for (const auto& o : objects) o->Update();
    benchmark::ClobberMemory();
  }
  PerScript(state);
}
BENCHMARK(BM_BareVirtualCalls)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk
