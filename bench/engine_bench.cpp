// Frame cost of the engine itself: many trivial Scripts, many Routines waiting on game time.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {
namespace {

class Spinner : public Script {
  ZK_SCRIPT(Spinner)
 public:
  float angle = 0;
  void Update() override { angle += 90.f * static_cast<float>(Time::DeltaTime()); }
};

class Sleeper : public Script {
  ZK_SCRIPT(Sleeper)
 public:
  int woke = 0;
  Routine Sleep(double seconds) {
    co_await WaitSeconds(seconds);
    ++woke;
  }
};

void BM_FrameWithTrivialScripts(benchmark::State& state) {
  engine::World world({}, {});
  for (int i = 0; i < state.range(0); ++i) world.AddComponent<Spinner>(*world.CreateObject(std::to_string(i)));
  world.Step(1.0 / 60.0);
  for (auto _ : state) world.Step(1.0 / 60.0);
  // The product counts script updates; the rate divides it by elapsed time and the inversion flips
  // that into seconds per update. For example, 100 frames of 1000 scripts in 0.01 s give 1e-7, or
  // 100 ns.
  state.counters["ns_per_script"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTrivialScripts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  engine::World world({}, {});
  auto* s = world.AddComponent<Sleeper>(*world.CreateObject("sleeper"));
  world.Step(1.0 / 60.0);
  // Each routine gets its own wake time, and the shortest wait, 1e6 s, is 60 million frames of
  // 1/60 s, so the timed loop measures waiting, not resuming.
  for (int i = 0; i < state.range(0); ++i) s->StartRoutine(s->Sleep(1e6 + i));
  for (auto _ : state) world.Step(1.0 / 60.0);
  if (s->woke != 0) state.SkipWithError("a routine woke early");
}
// The run with zero routines gives the bare frame cost to subtract from the 10000 run.
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk
