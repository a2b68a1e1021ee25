// Contact and trigger events: once per beginning of a touch, again only after separating.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::phys {
namespace {

using testing::AddBody;
using testing::AddBox;
using testing::AddCharacter;
using testing::AddFloor;
using testing::AddSphere;
using testing::At;
using testing::Yaw;

constexpr float kFrame = 1.0f / 60.0f;

// Counts the events of each Step between two colliders (in either order).
struct EventLog {
  int contacts = 0;
  int triggers = 0;
  void Read(const PhysicsWorld& w, ColliderId x, ColliderId y) {
    for (const PhysicsEvent& e : w.Events()) {
      if (!((e.a == x && e.b == y) || (e.a == y && e.b == x))) continue;
      (e.kind == EventKind::ContactEnter ? contacts : triggers) += 1;
    }
  }
};

TEST(ContactEvents, FallingBodyTouchesFloorOnceThenAgainAfterBouncingOff) {
  PhysicsWorld world;
  ColliderId floor = AddFloor(world, 20.0f, 0.0f, 1);
  ColliderId ball = kNone;
  BodyId body = AddBody(world, BodyKind::Dynamic, glm::vec3(0, 2, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f), 2, &ball);
  EventLog log;
  int landedAt = -1;
  for (int frame = 0; frame < 180; ++frame) {
    world.Step(kFrame);
    int before = log.contacts;
    log.Read(world, floor, ball);
    if (log.contacts > before && landedAt < 0) landedAt = frame;
  }
  EXPECT_EQ(log.contacts, 1);  // resting on it for two seconds does not repeat it
  EXPECT_GT(landedAt, 20);     // a 1.5 unit fall takes about 0.55 s
  EXPECT_LT(landedAt, 45);

  const PhysicsEvent* seen = nullptr;
  world.AddImpulse(body, glm::vec3(0, 6, 0));
  for (int frame = 0; frame < 180; ++frame) {
    world.Step(kFrame);
    log.Read(world, floor, ball);
    for (const PhysicsEvent& e : world.Events()) seen = &e;
  }
  EXPECT_EQ(log.contacts, 2);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->a, floor);  // the smaller id first, with its user value
  EXPECT_EQ(seen->userA, 1u);
  EXPECT_EQ(seen->b, ball);
  EXPECT_EQ(seen->userB, 2u);
  EXPECT_EQ(seen->bodyB, body);
  EXPECT_EQ(seen->bodyA, kNone);
}

// Who may enter a static trigger box at the origin, and does it fire once per entry.
struct TriggerCase {
  const char* name;
  BodyKind kind;
  bool viaColliderPose;  // a static collider moved by the engine instead of a body
};

class TriggerEntryTest : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerEntryTest, FiresOncePerEntry) {
  const TriggerCase& c = GetParam();
  PhysicsWorld world;
  ColliderId trigger = AddBox(world, glm::vec3(0, 1, 0), glm::vec3(1), 10, 0, true);
  ColliderId mover = kNone;
  BodyId body = kNone;
  const glm::vec3 outside(5, 0.5f, 0);
  if (c.viaColliderPose) {
    mover = AddBox(world, outside, glm::vec3(0.25f), 20);
  } else {
    body = AddBody(world, c.kind, outside, ShapeDesc::Sphere(glm::vec3(0), 0.25f), 20, &mover);
    world.SetUseGravity(body, false);
  }
  auto place = [&](const glm::vec3& p) {
    if (c.viaColliderPose) {
      world.SetColliderPose(mover, At(p));
    } else {
      world.SetBodyPose(body, p, glm::quat(1, 0, 0, 0));
    }
  };
  EventLog log;
  world.Step(kFrame);
  log.Read(world, trigger, mover);
  EXPECT_EQ(log.triggers, 0);
  // In, wander about inside for a while, out, and in again.
  std::vector<glm::vec3> path = {glm::vec3(0.5f, 0.5f, 0), glm::vec3(0, 1, 0), glm::vec3(-0.5f, 1.5f, 0.2f),
                                 glm::vec3(0.2f, 1, -0.5f), outside, glm::vec3(0, 1, 0.5f)};
  std::vector<int> expected = {1, 1, 1, 1, 1, 2};
  for (size_t i = 0; i < path.size(); ++i) {
    place(path[i]);
    world.Step(kFrame);
    log.Read(world, trigger, mover);
    world.Step(kFrame);  // standing still inside counts nothing either
    log.Read(world, trigger, mover);
    EXPECT_EQ(log.triggers, expected[i]) << c.name << " at step " << i;
  }
  EXPECT_EQ(log.contacts, 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerEntryTest,
                         ::testing::Values(TriggerCase{"dynamic body", BodyKind::Dynamic, false},
                                           TriggerCase{"kinematic body", BodyKind::Kinematic, false},
                                           TriggerCase{"character", BodyKind::Character, false},
                                           TriggerCase{"static collider moved by the engine", BodyKind::Kinematic, true}),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return "mover" + std::to_string(info.index); });

TEST(ContactEvents, TriggerEventNamesTheTriggerFirst) {
  PhysicsWorld world;
  ColliderId solid = AddBox(world, glm::vec3(5, 0, 0), glm::vec3(0.5f), 1);  // smaller id
  ColliderId trigger = kNone;
  BodyId kit = AddBody(world, BodyKind::Kinematic, glm::vec3(0), ShapeDesc::Sphere(glm::vec3(0), 1.0f), 2, &trigger);
  world.SetColliderTrigger(trigger, true);
  world.Step(kFrame);
  EXPECT_TRUE(world.Events().empty());
  world.SetBodyPose(kit, glm::vec3(4.8f, 0, 0), glm::quat(1, 0, 0, 0));
  world.Step(kFrame);
  ASSERT_EQ(world.Events().size(), 1u);
  const PhysicsEvent& e = world.Events()[0];
  EXPECT_EQ(e.kind, EventKind::TriggerEnter);
  EXPECT_EQ(e.a, trigger);
  EXPECT_EQ(e.userA, 2u);
  EXPECT_EQ(e.bodyA, kit);
  EXPECT_EQ(e.b, solid);
  EXPECT_EQ(e.bodyB, kNone);
}

TEST(ContactEvents, RestingTouchWithinSkinCountsButAGapDoesNot) {
  PhysicsWorld world;  // skin 0.02
  ColliderId wall = AddBox(world, glm::vec3(0), glm::vec3(1), 1);
  ColliderId ball = kNone;
  BodyId body = AddBody(world, BodyKind::Agent, glm::vec3(3, 0, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f), 2, &ball);
  struct Gap {
    float gap;
    int total;
  };
  EventLog log;
  for (Gap g : {Gap{0.05f, 0}, Gap{0.015f, 1}, Gap{0.0f, 1}, Gap{0.1f, 1}, Gap{0.01f, 2}}) {
    world.SetBodyPose(body, glm::vec3(1.5f + g.gap, 0, 0), glm::quat(1, 0, 0, 0));
    world.Step(kFrame);
    log.Read(world, wall, ball);
    EXPECT_EQ(log.contacts, g.total) << "gap " << g.gap;
  }
}

TEST(ContactEvents, StaticAndKinematicSolidsDoNotReportEachOther) {
  PhysicsWorld world;
  ColliderId wall = AddBox(world, glm::vec3(0), glm::vec3(1));
  ColliderId door = AddBox(world, glm::vec3(5, 0, 0), glm::vec3(1));
  ColliderId lift = kNone;
  BodyId body = AddBody(world, BodyKind::Kinematic, glm::vec3(-5, 0, 0), ShapeDesc::Box(glm::vec3(0), glm::vec3(1)), 0, &lift);
  world.Step(kFrame);
  world.SetColliderPose(door, At(glm::vec3(1.5f, 0, 0)));  // overlapping the wall
  world.SetBodyPose(body, glm::vec3(-1.5f, 0, 0), glm::quat(1, 0, 0, 0));
  world.Step(kFrame);
  EXPECT_TRUE(world.Events().empty());
  EXPECT_TRUE(world.TouchingPairs().empty());
  (void)wall;
  (void)lift;
}

TEST(ContactEvents, RemovedOrDisabledColliderEndsItsTouchSilently) {
  PhysicsWorld world;
  ColliderId floor = AddFloor(world);
  ColliderId ball = kNone;
  AddBody(world, BodyKind::Dynamic, glm::vec3(0, 0.5f, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f), 0, &ball);
  ColliderId trigger = AddBox(world, glm::vec3(0, 0.5f, 0), glm::vec3(2), 0, 0, true);
  EventLog log;
  EventLog triggerLog;
  world.Step(kFrame);
  log.Read(world, floor, ball);
  triggerLog.Read(world, trigger, ball);
  ASSERT_EQ(log.contacts, 1);
  ASSERT_EQ(triggerLog.triggers, 1);

  world.SetColliderEnabled(ball, false);
  EXPECT_TRUE(world.TouchingPairs().empty());
  world.Step(kFrame);
  EXPECT_TRUE(world.Events().empty());
  world.SetColliderEnabled(ball, true);  // touching anew
  world.Step(kFrame);
  log.Read(world, floor, ball);
  triggerLog.Read(world, trigger, ball);
  EXPECT_EQ(log.contacts, 2);
  EXPECT_EQ(triggerLog.triggers, 2);

  world.RemoveCollider(trigger);
  world.Step(kFrame);
  triggerLog.Read(world, trigger, ball);
  EXPECT_EQ(triggerLog.triggers, 2);
  EXPECT_EQ(world.TouchingPairs().size(), 1u);  // the floor only
}

TEST(ContactEvents, LayersThatDoNotCollideNeitherTouchNorBlock) {
  PhysicsWorld world;
  world.SetLayersCollide(0, 8, false);
  ColliderId floor = AddFloor(world);
  ColliderId ball = kNone;
  BodyId body = AddBody(world, BodyKind::Dynamic, glm::vec3(0, 1, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f), 0, &ball);
  world.SetColliderLayer(ball, 8);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  EventLog log;
  log.Read(world, floor, ball);
  EXPECT_EQ(log.contacts, 0);
  EXPECT_LT(world.BodyPosition(body).y, -1.0f);  // fell through
}

// Same calls, same results, to the bit: two worlds fed the same script.
// A packed crowd of turned boxes, thousands of touching pairs: every pair that touches is
// reported once when it begins, never while the crowd moves as one, and again only for the rank
// that stepped away and came back. The expected pairs are counted one by one.
TEST(ContactEvents, APackedCrowdReportsEachTouchOnce) {
  PhysicsWorld world;
  constexpr int kSide = 30;
  std::vector<BodyId> bodies;
  std::vector<ColliderId> colliders;
  std::vector<glm::vec3> places;
  std::vector<glm::quat> turns;
  for (int i = 0; i < kSide * kSide; ++i) {
    const glm::vec3 p(0.75f * (i % kSide) + 0.05f * (i % 7), 1.0f, 0.75f * (i / kSide) + 0.04f * (i % 5));
    ColliderId c = kNone;
    bodies.push_back(AddBody(world, BodyKind::Agent, p, ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f, 1.0f, 0.3f)), i, &c));
    colliders.push_back(c);
    places.push_back(p);
    turns.push_back(Yaw(float(i * 37 % 180)));
    world.SetBodyPose(bodies.back(), p, turns.back());
  }
  auto expected = [&](auto&& counts) {
    int n = 0;
    for (int i = 0; i < kSide * kSide; ++i)
      for (int j = i + 1; j < kSide * kSide; ++j) {
        if (!counts(i, j)) continue;
        const Pose pi = At(places[i], turns[i]), pj = At(places[j], turns[j]);
        const ShapeDesc box = ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f, 1.0f, 0.3f));
        if (Separate(MakeWorldShape(box, pi), MakeWorldShape(box, pj)).distance <= 0.02f) ++n;
      }
    return n;
  };
  auto contacts = [&] {
    int n = 0;
    for (const PhysicsEvent& e : world.Events()) n += e.kind == EventKind::ContactEnter;
    return n;
  };
  world.Step(kFrame);
  const int all = expected([](int, int) { return true; });
  EXPECT_GT(all, 2000);
  EXPECT_EQ(contacts(), all);

  // The whole crowd walks together: nothing begins.
  for (int f = 0; f < 5; ++f) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      places[i] += glm::vec3(0.1f, 0, 0.05f);
      world.SetBodyPose(bodies[i], places[i], turns[i]);
    }
    world.Step(kFrame);
    EXPECT_EQ(contacts(), 0) << "frame " << f;
  }
  // The last rank steps away and comes back: its touches with the rank before it begin anew.
  auto lastRank = [&](float dz) {
    for (int i = kSide * (kSide - 1); i < kSide * kSide; ++i) {
      places[i].z += dz;
      world.SetBodyPose(bodies[i], places[i], turns[i]);
    }
    world.Step(kFrame);
  };
  lastRank(3.0f);
  EXPECT_EQ(contacts(), 0);
  lastRank(-3.0f);
  const int back = expected([](int i, int j) { return j >= kSide * (kSide - 1) && i < kSide * (kSide - 1); });
  EXPECT_GT(back, kSide);
  EXPECT_EQ(contacts(), back);
}

// A body far wider than the grid's cells (a moving deck 60 units across) lives outside the
// cells: it still meets what stands on it, whichever of the two moves.
TEST(ContactEvents, ABodyWiderThanTheGridMeetsWhatTouchesIt) {
  PhysicsWorld world;
  ColliderId deck = kNone, rider = kNone, walker = kNone;
  const BodyId deckBody =
      AddBody(world, BodyKind::Kinematic, glm::vec3(0, -0.5f, 0), ShapeDesc::Box(glm::vec3(0), glm::vec3(30, 0.5f, 30)), 1, &deck);
  AddBody(world, BodyKind::Agent, glm::vec3(10, 0.3f, 10), ShapeDesc::Sphere(glm::vec3(0), 0.3f), 2, &rider);
  const BodyId walkerBody =
      AddBody(world, BodyKind::Agent, glm::vec3(-10, 2.0f, -10), ShapeDesc::Sphere(glm::vec3(0), 0.3f), 3, &walker);
  EventLog deckAndRider, deckAndWalker;
  world.Step(kFrame);
  deckAndRider.Read(world, deck, rider);
  EXPECT_EQ(deckAndRider.contacts, 1) << "the rider stands on the deck";
  // The deck sinks away from the rider and comes back up: the still rider is met again.
  world.SetBodyPose(deckBody, glm::vec3(0, -1.5f, 0), glm::quat(1, 0, 0, 0));
  world.Step(kFrame);
  world.SetBodyPose(deckBody, glm::vec3(0, -0.5f, 0), glm::quat(1, 0, 0, 0));
  world.Step(kFrame);
  deckAndRider.Read(world, deck, rider);
  EXPECT_EQ(deckAndRider.contacts, 2);
  // The walker comes down onto the still deck.
  for (int f = 0; f < 20; ++f) {
    world.SetBodyPose(walkerBody, glm::vec3(-10, 2.0f - 0.1f * f, -10), glm::quat(1, 0, 0, 0));
    world.Step(kFrame);
    deckAndWalker.Read(world, deck, walker);
  }
  EXPECT_EQ(deckAndWalker.contacts, 1);
}

TEST(ContactEvents, IdenticalRunsGiveBitIdenticalResults) {
  auto run = [](std::vector<PhysicsEvent>& events, std::vector<glm::vec3>& poses) {
    PhysicsWorld world;
    AddFloor(world);
    for (int i = 0; i < 5; ++i) AddBox(world, glm::vec3(-4.0f + 2.0f * i, 0.5f, 3.0f), glm::vec3(0.5f));
    std::vector<BodyId> bodies;
    for (int i = 0; i < 12; ++i) {
      glm::vec3 p(-3.0f + 0.5f * i, 1.0f + 0.3f * i, 0.0f);
      ShapeDesc s = i % 2 ? ShapeDesc::Sphere(glm::vec3(0), 0.3f) : ShapeDesc::Box(glm::vec3(0), glm::vec3(0.3f));
      bodies.push_back(AddBody(world, BodyKind::Dynamic, p, s, i));
      world.AddImpulse(bodies.back(), glm::vec3(0.5f * (i % 3), 0, 3.0f));
    }
    for (int f = 0; f < 120; ++f) {
      world.Step(f % 7 == 0 ? 0.025f : kFrame);
      events.insert(events.end(), world.Events().begin(), world.Events().end());
    }
    for (BodyId b : bodies) poses.push_back(world.BodyPosition(b));
  };
  std::vector<PhysicsEvent> e1, e2;
  std::vector<glm::vec3> p1, p2;
  run(e1, p1);
  run(e2, p2);
  ASSERT_EQ(e1.size(), e2.size());
  EXPECT_GT(e1.size(), 12u);
  for (size_t i = 0; i < e1.size(); ++i) {
    EXPECT_EQ(e1[i].a, e2[i].a);
    EXPECT_EQ(e1[i].b, e2[i].b);
    EXPECT_EQ(e1[i].kind, e2[i].kind);
  }
  for (size_t i = 0; i < p1.size(); ++i) {
    EXPECT_EQ(p1[i].x, p2[i].x);
    EXPECT_EQ(p1[i].y, p2[i].y);
    EXPECT_EQ(p1[i].z, p2[i].z);
  }
}

}  // namespace
}  // namespace zk::phys
