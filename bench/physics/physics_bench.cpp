// Benchmarks of the physics world and navigation: ray casts, touch detection, chasing crowds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace zk;

constexpr float kFrame = 1.0f / 60.0f;

phys::ColliderId StaticBox(phys::PhysicsWorld& w, const glm::vec3& center, const glm::vec3& half, float yawDegrees = 0.0f) {
  phys::ColliderDesc d;
  d.shape = phys::ShapeDesc::Box(glm::vec3(0), half);
  d.pose.position = center;
  d.pose.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return w.AddCollider(d);
}

// A closed room: floor top at y = 0, four walls `height` tall, inner size side x side.
void Room(phys::PhysicsWorld& w, float side, float height) {
  float h = side * 0.5f;
  StaticBox(w, glm::vec3(0, -0.5f, 0), glm::vec3(h + 1, 0.5f, h + 1));
  StaticBox(w, glm::vec3(h + 0.5f, height * 0.5f, 0), glm::vec3(0.5f, height * 0.5f, h + 1));
  StaticBox(w, glm::vec3(-h - 0.5f, height * 0.5f, 0), glm::vec3(0.5f, height * 0.5f, h + 1));
  StaticBox(w, glm::vec3(0, height * 0.5f, h + 0.5f), glm::vec3(h + 1, height * 0.5f, 0.5f));
  StaticBox(w, glm::vec3(0, height * 0.5f, -h - 0.5f), glm::vec3(h + 1, height * 0.5f, 0.5f));
}

// --- Ray casts -------------------------------------------------------------------------------
// Room 60 x 60, 6 high; N colliders scattered through its volume, half boxes (half extents
// 0.2..1, any yaw) and half spheres (radius 0.2..1). 4096 rays from random points inside the
// room in uniformly random directions, 50 units long, default layers.
void BM_RayCast(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  phys::PhysicsWorld world;
  Room(world, 60.0f, 6.0f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-30.0f, 30.0f);
  std::uniform_real_distribution<float> y(0.0f, 6.0f);
  std::uniform_real_distribution<float> size(0.2f, 1.0f);
  std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
  for (int i = 0; i < count; ++i) {
    phys::ColliderDesc d;
    d.shape = i % 2 == 0 ? phys::ShapeDesc::Box(glm::vec3(0), glm::vec3(size(rng), size(rng), size(rng)))
                         : phys::ShapeDesc::Sphere(glm::vec3(0), size(rng));
    d.pose.position = glm::vec3(x(rng), y(rng), x(rng));
    d.pose.rotation = glm::angleAxis(glm::radians(yaw(rng)), glm::vec3(0, 1, 0));
    world.AddCollider(d);
  }
  std::normal_distribution<float> normal(0.0f, 1.0f);
  struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
  };
  std::vector<Ray> rays(4096);
  for (Ray& r : rays) {
    r.origin = glm::vec3(x(rng) * 0.98f, y(rng), x(rng) * 0.98f);
    r.direction = glm::normalize(glm::vec3(normal(rng), normal(rng), normal(rng)));
  }
  size_t next = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[next];
    next = (next + 1) & (rays.size() - 1);
    phys::RayHit hit;
    hits += world.RayCast(r.origin, r.direction, 50.0f, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RayCast)->Arg(100)->Arg(1000)->Arg(10000);

// --- Touch detection among moving bodies --------------------------------------------------------
// Room 40 x 40. N agent bodies (capsules radius 0.3, height 1.6, or spheres radius 0.3, half
// each) moved by the engine every frame along circles of radius 1..4 at 2..4 units per second;
// 50 static boxes (pillars 1 x 3 x 1) stand in the room. One iteration = move every body
// (SetBodyPose) and Step(1/60): touch detection and events, no dynamics.
void BM_ContactDetection(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  phys::PhysicsWorld world;
  Room(world, 40.0f, 3.0f);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-18.0f, 18.0f);
  for (int i = 0; i < 50; ++i) StaticBox(world, glm::vec3(x(rng), 1.5f, x(rng)), glm::vec3(0.5f, 1.5f, 0.5f));
  struct Mover {
    phys::BodyId body;
    glm::vec3 center;
    float radius;
    float rate;   // radians per second
    float phase;  // radians
  };
  std::uniform_real_distribution<float> r(1.0f, 4.0f);
  std::uniform_real_distribution<float> speed(2.0f, 4.0f);
  std::uniform_real_distribution<float> phase(0.0f, 6.28f);
  std::vector<Mover> movers;
  for (int i = 0; i < count; ++i) {
    Mover m;
    m.center = glm::vec3(x(rng), 0.0f, x(rng));
    m.radius = r(rng);
    m.rate = speed(rng) / m.radius;
    m.phase = phase(rng);
    phys::BodyDesc b;
    b.kind = phys::BodyKind::Agent;
    b.position = m.center;
    m.body = world.AddBody(b);
    phys::ColliderDesc c;
    c.shape = i % 2 == 0 ? phys::ShapeDesc::Capsule(glm::vec3(0, 0.8f, 0), 0.3f, 1.6f)
                         : phys::ShapeDesc::Sphere(glm::vec3(0, 0.3f, 0), 0.3f);
    c.pose.position = m.center;
    c.body = m.body;
    world.AddCollider(c);
    movers.push_back(m);
  }
  float t = 0.0f;
  size_t events = 0;
  for (auto _ : state) {
    t += kFrame;
    for (const Mover& m : movers) {
      float a = m.phase + m.rate * t;
      world.SetBodyPose(m.body, m.center + m.radius * glm::vec3(std::cos(a), 0.0f, std::sin(a)), glm::quat(1, 0, 0, 0));
    }
    world.Step(kFrame);
    events += world.Events().size();
  }
  state.counters["events_per_step"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
  state.counters["touching"] = benchmark::Counter(static_cast<double>(world.TouchingPairs().size()));
}
BENCHMARK(BM_ContactDetection)->Arg(1000)->Unit(benchmark::kMillisecond);

// Room 40 x 40 with the same 50 pillars. N free bodies (spheres radius 0.3 and boxes 0.3 half
// extent, half each, mass 1, gravity on) dropped from 0.5..5 units with random horizontal speeds
// of up to 5 units per second, kicked again with a random impulse once a second so that they keep
// moving. One iteration = Step(1/60): integration, collision with the static world, touches.
void BM_DynamicBodies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  phys::PhysicsWorld world;
  Room(world, 40.0f, 3.0f);
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> x(-18.0f, 18.0f);
  for (int i = 0; i < 50; ++i) StaticBox(world, glm::vec3(x(rng), 1.5f, x(rng)), glm::vec3(0.5f, 1.5f, 0.5f));
  std::uniform_real_distribution<float> y(0.5f, 5.0f);
  std::uniform_real_distribution<float> v(-5.0f, 5.0f);
  std::vector<phys::BodyId> bodies;
  for (int i = 0; i < count; ++i) {
    phys::BodyDesc b;
    b.kind = phys::BodyKind::Dynamic;
    b.position = glm::vec3(x(rng), y(rng), x(rng));
    phys::BodyId id = world.AddBody(b);
    phys::ColliderDesc c;
    c.shape = i % 2 == 0 ? phys::ShapeDesc::Sphere(glm::vec3(0), 0.3f) : phys::ShapeDesc::Box(glm::vec3(0), glm::vec3(0.3f));
    c.pose.position = b.position;
    c.body = id;
    world.AddCollider(c);
    world.SetVelocity(id, glm::vec3(v(rng), 0.0f, v(rng)));
    bodies.push_back(id);
  }
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) {
      for (phys::BodyId id : bodies) world.AddImpulse(id, glm::vec3(v(rng), std::fabs(v(rng)), v(rng)));
    }
    world.Step(kFrame);
  }
}
BENCHMARK(BM_DynamicBodies)->Arg(1000)->Unit(benchmark::kMillisecond);

// --- Chasing crowds ----------------------------------------------------------------------------
// A square room (side 50 for 1,000 agents, 100 for 10,000), floor plus walls, with pillars
// (1 x 1, one per 50 square units, placed at random) and six long walls (10 x 0.5). Agents of
// radius 0.4, speed 3.5, acceleration 8 start on random walkable cells and all chase one
// target that circles the room's centre at radius side / 4 and 5 units per second, so it enters a
// new cell every few frames. Grid cells 0.25. Each agent drives a physics body with a capsule
// collider. One iteration = every agent's SetDestination(target) + NavWorld::Step(1/60)
// (BM_ChaseNav), plus PhysicsWorld::Step(1/60) for touch detection (BM_ChaseFrame).
struct ChaseScene {
  phys::PhysicsWorld physics;
  std::unique_ptr<nav::NavWorld> nav;
  std::vector<nav::AgentId> agents;
  float side = 50.0f;
  float t = 0.0f;

  explicit ChaseScene(int count) {
    side = count > 2000 ? 100.0f : 50.0f;
    Room(physics, side, 3.0f);
    std::mt19937 rng(17);
    float h = side * 0.5f - 1.0f;
    std::uniform_real_distribution<float> x(-h, h);
    std::uniform_real_distribution<float> yaw(0.0f, 180.0f);
    int pillars = static_cast<int>(side * side / 50.0f);
    for (int i = 0; i < pillars; ++i) StaticBox(physics, glm::vec3(x(rng), 1.5f, x(rng)), glm::vec3(0.5f, 1.5f, 0.5f));
    for (int i = 0; i < 6; ++i) StaticBox(physics, glm::vec3(x(rng), 1.5f, x(rng)), glm::vec3(5.0f, 1.5f, 0.25f), yaw(rng));
    nav = std::make_unique<nav::NavWorld>(physics);
    nav::NavBuildSettings settings;
    settings.agentRadius = 0.4f;
    nav->Build(settings);
    const nav::NavGrid& grid = nav->Grid();
    std::uniform_int_distribution<int> cell(0, grid.CellCount() - 1);
    while (static_cast<int>(agents.size()) < count) {
      int c = cell(rng);
      if (!grid.Walkable(c)) continue;
      glm::vec3 p = grid.CellCenter(c);
      phys::BodyDesc b;
      b.kind = phys::BodyKind::Agent;
      b.position = p;
      phys::BodyId body = physics.AddBody(b);
      phys::ColliderDesc cd;
      cd.shape = phys::ShapeDesc::Capsule(glm::vec3(0, 0.9f, 0), 0.4f, 1.8f);
      cd.pose.position = p;
      cd.body = body;
      physics.AddCollider(cd);
      nav::AgentDesc d;
      d.position = p;
      d.radius = 0.4f;
      d.body = body;
      agents.push_back(nav->AddAgent(d));
    }
  }

  glm::vec3 Target() const {
    float r = side * 0.25f;
    float a = t * 5.0f / r;
    return glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
  }

  void Frame(bool withPhysics) {
    t += kFrame;
    glm::vec3 target = Target();
    for (nav::AgentId a : agents) nav->SetDestination(a, target);
    nav->Step(kFrame);
    if (withPhysics) physics.Step(kFrame);
  }
};

void Chase(benchmark::State& state, bool withPhysics) {
  ChaseScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) scene.Frame(withPhysics);  // paths settled, crowd under way
  uint64_t before = scene.nav->FieldsBuilt();
  for (auto _ : state) scene.Frame(withPhysics);
  state.counters["fields_per_frame"] = benchmark::Counter(
      static_cast<double>(scene.nav->FieldsBuilt() - before) / static_cast<double>(state.iterations()));
  state.counters["cells"] = benchmark::Counter(static_cast<double>(scene.nav->Grid().CellCount()));
}

void BM_ChaseNav(benchmark::State& state) { Chase(state, false); }
void BM_ChaseFrame(benchmark::State& state) { Chase(state, true); }
BENCHMARK(BM_ChaseNav)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_ChaseFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
