// Navigation agents: reach destinations around obstacles, stop and resume, pending paths,
// crowds sharing one chase target without stacking, and stopping against the player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::nav {
namespace {

using phys::testing::AddBody;
using phys::testing::AddBox;
using phys::testing::AddCharacter;
using phys::testing::AddFloor;

constexpr float kFrame = 1.0f / 60.0f;

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A 20 x 20 room floor with a wall across the middle (z = 0) from x = -10 to x = 4, so going
// from the south half to the north half means walking round its end.
class NavRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    AddFloor(physics_, 10.0f);
    wall_ = AddBox(physics_, glm::vec3(-3, 1.5f, 0), glm::vec3(7, 1.5f, 0.25f));
    nav_.Build();
  }
  AgentId Agent(const glm::vec3& at, float speed = 3.5f) {
    AgentDesc d;
    d.position = at;
    d.speed = speed;
    d.acceleration = 10.0f;
    return nav_.AddAgent(d);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      nav_.Step(kFrame);
      physics_.Step(kFrame);
    }
  }
  phys::PhysicsWorld physics_;
  NavWorld nav_{physics_};
  phys::ColliderId wall_ = phys::kNone;
};

TEST_F(NavRoom, GridKeepsAgentsARadiusFromWallsAndFloorEdges) {
  const NavGrid& g = nav_.Grid();
  ASSERT_FALSE(g.Empty());
  struct Probe {
    glm::vec3 point;
    bool walkable;
  };
  for (Probe p : {Probe{glm::vec3(0, 0, -5), true}, Probe{glm::vec3(0, 0, 0.6f), false},
                  Probe{glm::vec3(0, 0, 0.9f), true}, Probe{glm::vec3(4.4f, 0, 0), false},
                  Probe{glm::vec3(4.9f, 0, 0), true}, Probe{glm::vec3(9.6f, 0, 5), false},
                  Probe{glm::vec3(9.3f, 0, 5), true}}) {
    EXPECT_EQ(g.Walkable(g.CellAt(p.point)), p.walkable) << p.point.x << ", " << p.point.z;
  }
}

TEST_F(NavRoom, SpawnedAndRemovedAgentsReuseTheirSlotsAndAReusedOneStartsFresh) {
  for (int wave = 0; wave < 200; ++wave) {
    std::vector<AgentId> crowd;
    for (int i = 0; i < 8; ++i) {
      crowd.push_back(Agent(glm::vec3(-8.0f + 2.0f * i, 0, -6)));
      nav_.SetDestination(crowd.back(), glm::vec3(-5, 0, 4));
    }
    Frames(2);
    for (AgentId a : crowd) nav_.RemoveAgent(a);
  }
  EXPECT_LE(nav_.AgentSlots(), 8u);
  // The newest agent in an old slot has no path, speed or destination of its predecessor.
  AgentId fresh = Agent(glm::vec3(6, 0, -6));
  EXPECT_FALSE(nav_.HasPath(fresh));
  EXPECT_LT(glm::length(nav_.Velocity(fresh)), 1e-6f);
  Frames(10);
  EXPECT_LT(DistanceXZ(nav_.Position(fresh), glm::vec3(6, 0, -6)), 1e-3f) << "it stands where it was placed";
}

TEST_F(NavRoom, AgentWalksRoundTheWallToItsDestination) {
  AgentId a = Agent(glm::vec3(-5, 0, -4));
  const glm::vec3 goal(-5, 0, 4);
  ASSERT_TRUE(nav_.SetDestination(a, goal));
  float closestToWall = 100.0f;
  float maxSpeed = 0.0f;
  int movingFrames = 0;
  int frames = 0;
  for (; frames < 60 * 20 && DistanceXZ(nav_.Position(a), goal) > 0.05f; ++frames) {
    Frames(1);
    glm::vec3 p = nav_.Position(a);
    // Distance from the wall's footprint (x <= 4, |z| <= 0.25).
    float dx = std::max(0.0f, p.x - 4.0f);
    float dz = std::max(0.0f, std::fabs(p.z) - 0.25f);
    closestToWall = std::min(closestToWall, std::sqrt(dx * dx + dz * dz));
    float speed = glm::length(nav_.Velocity(a));
    maxSpeed = std::max(maxSpeed, speed);
    if (speed > 3.4f) ++movingFrames;
  }
  EXPECT_LT(DistanceXZ(nav_.Position(a), goal), 0.05f);
  // Round the end at x = 4: at least 2 * sqrt(9^2 + 4^2) = 19.7 units of walking at 3.5 u/s.
  EXPECT_GT(frames, static_cast<int>(19.7f / 3.5f * 60));
  EXPECT_LT(frames, 60 * 9);
  EXPECT_GT(closestToWall, 0.4f);  // never through the wall, nor scraping along it
  EXPECT_LE(maxSpeed, 3.5f + 1e-3f);
  EXPECT_GT(movingFrames, 200);  // at full speed most of the way
  Frames(30);
  EXPECT_LT(glm::length(nav_.Velocity(a)), 0.01f);
  EXPECT_LT(nav_.RemainingDistance(a), 0.05f);
}

TEST_F(NavRoom, StoppingDistanceEndsTheWalkShort) {
  AgentId a = Agent(glm::vec3(6, 0, -6));
  nav_.SetStoppingDistance(a, 2.0f);
  nav_.SetDestination(a, glm::vec3(6, 0, 6));
  Frames(60 * 6);
  EXPECT_NEAR(DistanceXZ(nav_.Position(a), glm::vec3(6, 0, 6)), 2.0f, 0.1f);
  EXPECT_LT(glm::length(nav_.Velocity(a)), 0.01f);
}

TEST_F(NavRoom, StopHaltsTheAgentAndResumeWalksOn) {
  AgentId a = Agent(glm::vec3(6, 0, -8));
  const glm::vec3 goal(6, 0, 8);
  nav_.SetDestination(a, goal);
  Frames(60);
  EXPECT_NEAR(glm::length(nav_.Velocity(a)), 3.5f, 0.01f);
  nav_.Stop(a);
  EXPECT_TRUE(nav_.IsStopped(a));
  Frames(30);  // braking at 10 u/s^2 takes 0.35 s
  glm::vec3 held = nav_.Position(a);
  Frames(60);
  EXPECT_EQ(nav_.Position(a), held);
  EXPECT_EQ(glm::length(nav_.Velocity(a)), 0.0f);
  nav_.Resume(a);
  Frames(60 * 6);
  EXPECT_LT(DistanceXZ(nav_.Position(a), goal), 0.05f);
}

TEST_F(NavRoom, DisabledAgentKeepsItsPlace) {
  AgentId a = Agent(glm::vec3(6, 0, -8));
  nav_.SetDestination(a, glm::vec3(6, 0, 8));
  Frames(30);
  nav_.SetEnabled(a, false);
  glm::vec3 held = nav_.Position(a);
  Frames(120);
  EXPECT_EQ(nav_.Position(a), held);
  EXPECT_EQ(nav_.Velocity(a), glm::vec3(0));
  nav_.SetEnabled(a, true);
  Frames(60 * 6);
  EXPECT_LT(DistanceXZ(nav_.Position(a), glm::vec3(6, 0, 8)), 0.05f);
}

TEST_F(NavRoom, PathIsPendingUntilTheNextStep) {
  AgentId a = Agent(glm::vec3(-5, 0, -4));
  EXPECT_FALSE(nav_.PathPending(a));
  EXPECT_FALSE(nav_.HasPath(a));
  ASSERT_TRUE(nav_.SetDestination(a, glm::vec3(-5, 0, 4)));
  EXPECT_TRUE(nav_.PathPending(a));
  Frames(1);
  EXPECT_FALSE(nav_.PathPending(a));
  EXPECT_TRUE(nav_.HasPath(a));
  EXPECT_GT(nav_.RemainingDistance(a), 19.0f);  // round the wall, not straight through it
  // A point in the same cell needs no new path; one in another cell does.
  nav_.SetDestination(a, glm::vec3(-4.9f, 0, 4.1f));
  EXPECT_FALSE(nav_.PathPending(a));
  nav_.SetDestination(a, glm::vec3(-2, 0, 4));
  EXPECT_TRUE(nav_.PathPending(a));
  Frames(1);
  EXPECT_FALSE(nav_.PathPending(a));
}

TEST_F(NavRoom, DestinationFarOffTheFloorIsRefused) {
  AgentId a = Agent(glm::vec3(-5, 0, -4));
  EXPECT_FALSE(nav_.SetDestination(a, glm::vec3(100, 0, 100)));
  EXPECT_FALSE(nav_.PathPending(a));
  // A point inside the wall maps to the nearest walkable cell, here on the agent's side.
  EXPECT_TRUE(nav_.SetDestination(a, glm::vec3(-5, 0, -0.1f)));
  Frames(60 * 3);
  EXPECT_NEAR(nav_.Position(a).z, -0.875f, 0.13f);
  EXPECT_NEAR(nav_.Position(a).x, -5.0f, 0.13f);
  EXPECT_LT(glm::length(nav_.Velocity(a)), 0.01f);
}

TEST_F(NavRoom, AgentFacesTheWayItWalksTurningAtItsAngularSpeed) {
  AgentId a = Agent(glm::vec3(-8, 0, -8));
  nav_.SetAngularSpeed(a, 90.0f);
  nav_.SetDestination(a, glm::vec3(8, 0, -8));  // +x: a quarter turn from the initial +z
  Frames(30);  // half a second: at most 45 degrees turned
  glm::vec3 f = nav_.Forward(a);
  float turned = glm::degrees(std::atan2(f.x, f.z));
  EXPECT_NEAR(turned, 45.0f, 2.0f);
  Frames(60);
  f = nav_.Forward(a);
  EXPECT_NEAR(f.x, 1.0f, 1e-3f);
  glm::vec3 rotated = nav_.Rotation(a) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(rotated.x, f.x, 1e-4f);
  EXPECT_NEAR(rotated.z, f.z, 1e-4f);
}

// Forty chasers after one target that keeps moving: they share one field per target cell
// and never stand inside one another.
TEST_F(NavRoom, CrowdChasingOneTargetSharesPathsAndKeepsApart) {
  std::vector<AgentId> crowd;
  for (int i = 0; i < 40; ++i) crowd.push_back(Agent(glm::vec3(-8.0f + 0.9f * (i % 10), 0, -8.0f + 1.0f * (i / 10))));
  glm::vec3 target(6, 0, 6);
  int targetCells = 0;
  int lastCell = -1;
  float worst = 10.0f;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    if (frame > 60 * 5) target = glm::vec3(6.0f + 2.0f * std::sin(frame * 0.01f), 0, 6.0f);
    int cell = nav_.Grid().CellAt(target);
    if (cell != lastCell) ++targetCells;
    lastCell = cell;
    for (AgentId a : crowd) nav_.SetDestination(a, target);
    Frames(1);
    if (frame % 30 != 0) continue;
    for (size_t i = 0; i < crowd.size(); ++i) {
      for (size_t j = i + 1; j < crowd.size(); ++j) {
        worst = std::min(worst, DistanceXZ(nav_.Position(crowd[i]), nav_.Position(crowd[j])));
      }
    }
  }
  EXPECT_GT(worst, 0.85f);  // two radii of 0.5, give or take a squeeze
  EXPECT_LE(nav_.FieldsBuilt(), static_cast<uint64_t>(targetCells));
  EXPECT_EQ(nav_.FieldCount(), 1);
  // They got there: the nearest is at the target and the crowd packs round it.
  float nearest = 100.0f;
  int close = 0;
  for (AgentId a : crowd) {
    float d = DistanceXZ(nav_.Position(a), target);
    nearest = std::min(nearest, d);
    if (d < 4.0f) ++close;
  }
  EXPECT_LT(nearest, 1.0f);
  EXPECT_GT(close, 25);
}

// Pushes between agents are not walking: agents spawned on one point part and then stand.
TEST_F(NavRoom, AgentsPlacedOnOnePointPartWithoutDrifting) {
  std::vector<AgentId> group;
  for (int i = 0; i < 3; ++i) group.push_back(Agent(glm::vec3(5, 0, -5)));
  Frames(60 * 2);
  for (size_t i = 0; i < group.size(); ++i) {
    EXPECT_LT(DistanceXZ(nav_.Position(group[i]), glm::vec3(5, 0, -5)), 1.0f);
    EXPECT_LT(glm::length(nav_.Velocity(group[i])), 0.01f);
    for (size_t j = i + 1; j < group.size(); ++j) {
      EXPECT_GT(DistanceXZ(nav_.Position(group[i]), nav_.Position(group[j])), 0.95f);
    }
  }
}

// Agents stop against the player's capsule rather than walking through it, and touch it.
TEST_F(NavRoom, AgentIsBlockedByThePlayerAndTouchesIt) {
  phys::ColliderId playerCollider = phys::kNone;
  phys::BodyId player = AddCharacter(physics_, glm::vec3(6, 0, 6), 1, &playerCollider);
  phys::ColliderId agentCollider = phys::kNone;
  phys::BodyId body = AddBody(physics_, phys::BodyKind::Agent, glm::vec3(6, 0, -6),
                              phys::ShapeDesc::Capsule(glm::vec3(0, 1, 0), 0.5f, 2.0f), 2, &agentCollider);
  AgentDesc d;
  d.position = glm::vec3(6, 0, -6);
  d.body = body;
  AgentId a = nav_.AddAgent(d);
  int touches = 0;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    nav_.SetDestination(a, physics_.BodyPosition(player));
    Frames(1);
    for (const phys::PhysicsEvent& e : physics_.Events()) {
      if (e.kind == phys::EventKind::ContactEnter &&
          ((e.a == playerCollider && e.b == agentCollider) || (e.b == playerCollider && e.a == agentCollider))) {
        ++touches;
      }
    }
    EXPECT_GE(DistanceXZ(nav_.Position(a), glm::vec3(6, 0, 6)), 0.98f);
  }
  EXPECT_EQ(touches, 1);  // pushing against the player for seconds is one touch
  EXPECT_NEAR(DistanceXZ(nav_.Position(a), glm::vec3(6, 0, 6)), 1.0f, 0.02f);
  EXPECT_LT(glm::length(nav_.Velocity(a)), 0.85f);  // standing still against the player
  EXPECT_EQ(physics_.BodyPosition(body), nav_.Position(a));
  EXPECT_EQ(physics_.BodyPosition(player), glm::vec3(6, 0, 6));
}

TEST(NavWorld, UnreachableDestinationLeavesTheAgentWhereItIs) {
  phys::PhysicsWorld physics;
  AddFloor(physics, 10.0f);
  // A closed pen round (5, 5).
  AddBox(physics, glm::vec3(5, 1, 3), glm::vec3(2.25f, 1, 0.25f));
  AddBox(physics, glm::vec3(5, 1, 7), glm::vec3(2.25f, 1, 0.25f));
  AddBox(physics, glm::vec3(3, 1, 5), glm::vec3(0.25f, 1, 2.25f));
  AddBox(physics, glm::vec3(7, 1, 5), glm::vec3(0.25f, 1, 2.25f));
  NavWorld nav(physics);
  nav.Build();
  AgentDesc d;
  d.position = glm::vec3(-5, 0, -5);
  AgentId a = nav.AddAgent(d);
  ASSERT_TRUE(nav.SetDestination(a, glm::vec3(5, 0, 5)));
  for (int i = 0; i < 120; ++i) nav.Step(kFrame);
  EXPECT_EQ(nav.Position(a), d.position);
  EXPECT_TRUE(std::isinf(nav.RemainingDistance(a)));
}

}  // namespace
}  // namespace zk::nav
