// The walkable grid's floor edges: a cell is walkable only where every cell within the agent's
// radius has floor and lies on the grid, checked against that rule cell by cell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/nav_grid.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::nav {
namespace {

using phys::testing::AddBox;

struct Slab {
  glm::vec3 center, half;
};

// Floors with holes and a notch, and the cell's own answer to the rule.
bool FloorUnder(const std::vector<Slab>& slabs, float x, float z) {
  for (const Slab& s : slabs)
    if (std::fabs(x - s.center.x) <= s.half.x && std::fabs(z - s.center.z) <= s.half.z) return true;
  return false;
}

TEST(NavGridEdges, EveryCellWithinTheRadiusOfAHoleOrTheGridsEdgeIsLeftOut) {
  struct Case {
    const char* name;
    float radius;
  };
  const Case cases[] = {{"no ring", 0.1f}, {"the agents' radius", 0.5f}, {"a wide agent", 0.9f}};
  // A 12 x 10 floor in four slabs: a square hole in the middle and a notch off one side.
  const std::vector<Slab> slabs = {
      {glm::vec3(-4.0f, -0.5f, 0.0f), glm::vec3(2.0f, 0.5f, 5.0f)},
      {glm::vec3(4.0f, -0.5f, 0.0f), glm::vec3(2.0f, 0.5f, 5.0f)},
      {glm::vec3(0.0f, -0.5f, 3.5f), glm::vec3(2.0f, 0.5f, 1.5f)},
      {glm::vec3(0.0f, -0.5f, -3.0f), glm::vec3(1.0f, 0.5f, 2.0f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    phys::PhysicsWorld physics;
    for (const Slab& s : slabs) AddBox(physics, s.center, s.half);
    NavBuildSettings settings;
    settings.agentRadius = k.radius;
    const NavGrid grid = NavGrid::Build(physics, settings);
    ASSERT_FALSE(grid.Empty());
    const float cell = grid.CellSize();
    const int ring = static_cast<int>(std::ceil(k.radius / cell));
    int walkable = 0, wrong = 0;
    for (int z = 0; z < grid.Depth(); ++z)
      for (int x = 0; x < grid.Width(); ++x) {
        const glm::vec3 c = grid.CellCenter(grid.Index(x, z));
        bool expected = FloorUnder(slabs, c.x, c.z);
        for (int dz = -ring; dz <= ring && expected; ++dz)
          for (int dx = -ring; dx <= ring && expected; ++dx) {
            if (std::sqrt(static_cast<float>(dx * dx + dz * dz)) * cell - 0.5f * cell > k.radius) continue;
            expected = grid.InBounds(x + dx, z + dz) &&
                       FloorUnder(slabs, c.x + static_cast<float>(dx) * cell, c.z + static_cast<float>(dz) * cell);
          }
        walkable += expected;
        if (grid.Walkable(grid.Index(x, z)) != expected && ++wrong <= 5)
          ADD_FAILURE() << "cell " << x << ", " << z << " should " << (expected ? "" : "not ") << "be walkable";
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(walkable, 0);
  }
}

}  // namespace
}  // namespace zk::nav
