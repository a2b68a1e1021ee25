// Builds the walkable grid: rasterises floor tops, carves out obstacles, erodes floor edges.
#include "engine/nav/nav_grid.h"

#include "engine/physics/det_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace zk::nav {
namespace {

// Turns the static colliders of a physics world into a grid of floor heights, walkable flags and
// step masks, then answers position queries on it. Build runs in a fixed order: floor heights
// first, since the obstacle probes stand on them, then carving, then edge erosion, and last the
// step masks, which read the final walkable flags. The queries only read the finished arrays.
// CellAt maps world x and z to a cell index, and NearestWalkable and StraightWalkable start from
// it. A cell without floor holds kNoFloor as its height.
constexpr float kNoFloor = -std::numeric_limits<float>::max();

struct FloorTop {
  glm::vec3 center;    // centre of the top face
  glm::vec3 axisU;     // horizontal axes of the face, unit
  glm::vec3 axisV;
  float halfU;
  float halfV;
};

// The top face of a box, when one of its axes points straight up.
bool TopFace(const phys::WorldShape& box, FloorTop& top) {
  // Tries each axis in turn, because a box may be stored with any of its three axes vertical,
  // pointing up or down. The 0.999 limit on the y component allows a tilt of about 2.5 degrees; a
  // steeper box gives no floor.
  for (int i = 0; i < 3; ++i) {
    glm::vec3 axis = box.axes[i];
    if (std::fabs(axis.y) < 0.999f) continue;
    glm::vec3 up = axis.y > 0.0f ? axis : -axis;
    top.center = box.center + up * box.halfExtents[i];
    // The other two axes in cyclic order: a vertical axis 1 gives u = 2 and v = 0.
    int u = (i + 1) % 3;
    int v = (i + 2) % 3;
    top.axisU = box.axes[u];
    top.axisV = box.axes[v];
    top.halfU = box.halfExtents[u];
    top.halfV = box.halfExtents[v];
    return true;
  }
  return false;
}

}  // namespace

NavGrid NavGrid::Build(const phys::PhysicsWorld& physics, const NavBuildSettings& settings) {
  NavGrid grid;
  grid.cellSize_ = std::max(settings.cellSize, 0.01f);
  grid.inverseCell_ = 1.0f / grid.cellSize_;
  grid.maxClimb_ = std::max(settings.maxClimb, 0.0f);
  const float cell = grid.cellSize_;

  auto isStaticSolid = [&](phys::ColliderId id) {
    return physics.IsCollider(id) && physics.IsColliderEnabled(id) &&
           !physics.IsColliderTrigger(id) && physics.ColliderBody(id) == phys::kNone;
  };

  std::vector<FloorTop> floors;
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(-std::numeric_limits<float>::max());
  for (phys::ColliderId id = 0; id < physics.ColliderIdLimit(); ++id) {
    if (!isStaticSolid(id) || !((settings.floorLayers >> physics.ColliderLayer(id)) & 1u)) continue;
    const phys::WorldShape& shape = physics.ColliderShape(id);
    FloorTop top;
    if (!shape.isBox || !TopFace(shape, top)) continue;
    floors.push_back(top);
    const phys::Aabb& b = physics.ColliderBounds(id);
    lo = glm::min(lo, glm::vec2(b.min.x, b.min.z));
    hi = glm::max(hi, glm::vec2(b.max.x, b.max.z));
  }
  if (floors.empty()) return grid;

  grid.origin_ = lo;
  grid.width_ = phys::ClampToInt(std::ceil((hi.x - lo.x) / cell), 1, settings.maxCellsPerSide);
  grid.depth_ = phys::ClampToInt(std::ceil((hi.y - lo.y) / cell), 1, settings.maxCellsPerSide);
  const int count = grid.width_ * grid.depth_;

  // Floor: per cell the lowest top under its centre, raised to the highest top within climbing
  // reach of it (a rug or a low step on the floor, not the ceiling above).
  std::vector<float> lowest(count, std::numeric_limits<float>::max());
  std::vector<float> height(count, kNoFloor);
  auto forCellsUnder = [&](const FloorTop& f, auto&& visit) {
    float ex = std::fabs(f.axisU.x) * f.halfU + std::fabs(f.axisV.x) * f.halfV;
    float ez = std::fabs(f.axisU.z) * f.halfU + std::fabs(f.axisV.z) * f.halfV;
    int x0 = phys::ClampToInt(std::floor((f.center.x - ex - lo.x) / cell), 0, INT_MAX);
    int x1 = phys::ClampToInt(std::floor((f.center.x + ex - lo.x) / cell), -1, grid.width_ - 1);
    int z0 = phys::ClampToInt(std::floor((f.center.z - ez - lo.y) / cell), 0, INT_MAX);
    int z1 = phys::ClampToInt(std::floor((f.center.z + ez - lo.y) / cell), -1, grid.depth_ - 1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        glm::vec3 p(lo.x + (x + 0.5f) * cell, f.center.y, lo.y + (z + 0.5f) * cell);
        glm::vec3 d = p - f.center;
        if (std::fabs(glm::dot(d, f.axisU)) > f.halfU || std::fabs(glm::dot(d, f.axisV)) > f.halfV) continue;
        visit(z * grid.width_ + x);
      }
    }
  };
  for (const FloorTop& f : floors) {
    forCellsUnder(f, [&](int i) { lowest[i] = std::min(lowest[i], f.center.y); });
  }
  for (const FloorTop& f : floors) {
    forCellsUnder(f, [&](int i) {
      if (f.center.y <= lowest[i] + grid.maxClimb_) height[i] = std::max(height[i], f.center.y);
    });
  }

  grid.height_ = height;
  grid.walkable_.assign(count, 0);
  for (int i = 0; i < count; ++i) grid.walkable_[i] = height[i] != kNoFloor ? 1 : 0;

  // Obstacles: anything solid in the agent's cylinder of headroom above the climbable height.
  const float r = std::max(settings.agentRadius, 0.0f);
  const float bottom = grid.maxClimb_ + r;
  const float top = std::max(bottom, settings.agentHeight - r);
  std::vector<phys::ColliderId> obstacles;
  for (phys::ColliderId id = 0; id < physics.ColliderIdLimit(); ++id) {
    if (isStaticSolid(id) && ((settings.obstacleLayers >> physics.ColliderLayer(id)) & 1u)) obstacles.push_back(id);
  }
  for (phys::ColliderId id : obstacles) {
    const phys::Aabb& b = physics.ColliderBounds(id);
    const phys::WorldShape& shape = physics.ColliderShape(id);
    int x0 = phys::ClampToInt(std::floor((b.min.x - r - lo.x) / cell), 0, INT_MAX);
    int x1 = phys::ClampToInt(std::floor((b.max.x + r - lo.x) / cell), -1, grid.width_ - 1);
    int z0 = phys::ClampToInt(std::floor((b.min.z - r - lo.y) / cell), 0, INT_MAX);
    int z1 = phys::ClampToInt(std::floor((b.max.z + r - lo.y) / cell), -1, grid.depth_ - 1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        int i = z * grid.width_ + x;
        if (!grid.walkable_[i]) continue;
        float h = height[i];
        if (b.max.y <= h + grid.maxClimb_ || b.min.y >= h + settings.agentHeight) continue;
        phys::WorldShape probe;
        probe.isBox = false;
        float cx = lo.x + (x + 0.5f) * cell;
        float cz = lo.y + (z + 0.5f) * cell;
        probe.p0 = glm::vec3(cx, h + bottom, cz);
        probe.p1 = glm::vec3(cx, h + top, cz);
        probe.radius = r;
        if (phys::Separate(probe, shape).distance < 0.0f) grid.walkable_[i] = 0;
      }
    }
  }

  // Floor edges: keep agent centres a radius away from where the floor ends.
  const int ring = phys::ClampToInt(std::ceil(r / cell), 0, 1 << 16);
  if (ring > 0) {
    // The neighbours within the radius are the same round every cell: found once.
    struct Offset {
      int dx, dz;
    };
    std::vector<Offset> within;
    for (int dz = -ring; dz <= ring; ++dz)
      for (int dx = -ring; dx <= ring; ++dx) {
        float gap = std::sqrt(static_cast<float>(dx * dx + dz * dz)) * cell - 0.5f * cell;
        if (gap <= r) within.push_back({dx, dz});
      }
    // A cell is near an edge when a cell within the radius has no floor or lies off the grid.
    // The offsets go both ways alike, so each cell without floor marks the cells round it;
    // only the band along the grid's border asks about cells off the grid. A floor without
    // holes costs a pass over its border, not a look round every cell.
    std::vector<uint8_t> nearEdge(count, 0);
    for (int z = 0; z < grid.depth_; ++z)
      for (int x = 0; x < grid.width_; ++x) {
        if (height[z * grid.width_ + x] != kNoFloor) continue;
        for (const Offset& o : within) {
          const int nx = x + o.dx;
          const int nz = z + o.dz;
          if (grid.InBounds(nx, nz)) nearEdge[nz * grid.width_ + nx] = 1;
        }
      }
    for (int z = 0; z < grid.depth_; ++z) {
      const bool bandRow = z < ring || z >= grid.depth_ - ring;
      for (int x = 0; x < grid.width_; ++x) {
        if (!bandRow && x >= ring && x < grid.width_ - ring) {
          x = grid.width_ - ring - 1;  // on to the band at the row's far end
          continue;
        }
        int i = z * grid.width_ + x;
        for (const Offset& o : within)
          if (!grid.InBounds(x + o.dx, z + o.dz)) {
            nearEdge[i] = 1;
            break;
          }
      }
    }
    std::vector<uint8_t> eroded = grid.walkable_;
    for (int i = 0; i < count; ++i)
      if (nearEdge[i]) eroded[i] = 0;
    grid.walkable_.swap(eroded);
  }

  grid.steps_.assign(count, 0);
  for (int z = 0; z < grid.depth_; ++z) {
    for (int x = 0; x < grid.width_; ++x) {
      int from = z * grid.width_ + x;
      if (!grid.walkable_[from]) continue;
      uint8_t mask = 0;
      for (int i = 0; i < 8; ++i) {
        int nx = x + kStepX[i];
        int nz = z + kStepZ[i];
        if (!grid.InBounds(nx, nz)) continue;
        int to = nz * grid.width_ + nx;
        if (!grid.walkable_[to] || std::fabs(height[to] - height[from]) > grid.maxClimb_) continue;
        if (i >= 4 && (!grid.walkable_[z * grid.width_ + nx] || !grid.walkable_[nz * grid.width_ + x])) continue;
        mask |= static_cast<uint8_t>(1u << i);
      }
      grid.steps_[from] = mask;
    }
  }
  return grid;
}

int NavGrid::CellAt(const glm::vec3& point) const {
  if (Empty()) return kNoCell;
  float fx = (point.x - origin_.x) * inverseCell_;
  float fz = (point.z - origin_.y) * inverseCell_;
  // Must come before the casts, which truncate towards zero and would put -0.4 into cell 0. The
  // negated form also rejects NaN.
  if (!(fx >= 0.0f) || !(fz >= 0.0f)) return kNoCell;
  int x = static_cast<int>(fx);
  int z = static_cast<int>(fz);
  if (x >= width_ || z >= depth_) return kNoCell;
  return Index(x, z);
}

// Needs a valid cell index, as nothing is checked here. A cell without floor gets height 0 rather
// than the huge negative marker.
glm::vec3 NavGrid::CellCenter(int cell) const {
  int x = CellX(cell);
  int z = CellZ(cell);
  float h = height_[cell] == kNoFloor ? 0.0f : height_[cell];
  return {origin_.x + (x + 0.5f) * cellSize_, h, origin_.y + (z + 0.5f) * cellSize_};
}

int NavGrid::NearestWalkable(const glm::vec3& point, float maxDistance) const {
  if (Empty()) return kNoCell;
  int c = CellAt(point);
  // A point already in a walkable cell gets that cell whatever maxDistance is, even if its centre
  // lies farther off.
  if (c != kNoCell && walkable_[c]) return c;
  // Search the square around the point; clamp the centre onto the grid for points outside it.
  float fx = std::clamp((point.x - origin_.x) / cellSize_, 0.0f, static_cast<float>(width_) - 0.5f);
  float fz = std::clamp((point.z - origin_.y) / cellSize_, 0.0f, static_cast<float>(depth_) - 0.5f);
  int cx = static_cast<int>(fx);
  int cz = static_cast<int>(fz);
  int reach = phys::ClampToInt(std::ceil(maxDistance / cellSize_), 0, width_ + depth_) + 1;
  int best = kNoCell;
  float bestDistance2 = maxDistance * maxDistance;
  for (int z = std::max(0, cz - reach); z <= std::min(depth_ - 1, cz + reach); ++z) {
    for (int x = std::max(0, cx - reach); x <= std::min(width_ - 1, cx + reach); ++x) {
      int i = Index(x, z);
      if (!walkable_[i]) continue;
      glm::vec3 center = CellCenter(i);
      float dx = center.x - point.x;
      float dz = center.z - point.z;
      float d2 = dx * dx + dz * dz;
      // The second condition accepts a cell exactly at maxDistance while none is found. Later ties
      // keep the earlier cell, the one with the lower index.
      if (d2 < bestDistance2 || (d2 == bestDistance2 && best == kNoCell)) {
        bestDistance2 = d2;
        best = i;
      }
    }
  }
  return best;
}

bool NavGrid::StraightWalkable(const glm::vec3& a, const glm::vec3& b) const {
  int cell = CellAt(a);
  int last = CellAt(b);
  if (!Walkable(cell) || !Walkable(last)) return false;
  // Walk every cell the segment crosses on the floor plan (grid traversal, no sampling gaps).
  float fx = (a.x - origin_.x) / cellSize_;
  float fz = (a.z - origin_.y) / cellSize_;
  float dx = (b.x - a.x) / cellSize_;
  float dz = (b.z - a.z) / cellSize_;
  int x = CellX(cell);
  int z = CellZ(cell);
  const int lastX = CellX(last);
  const int lastZ = CellZ(last);
  const int stepX = dx > 0.0f ? 1 : -1;
  const int stepZ = dz > 0.0f ? 1 : -1;
  const float far = 3.0e38f;
  // Fraction of the segment at which the next cell border in x is crossed: fx = 2.3 and dx = 4
  // give 0.7 / 4 = 0.175, then another 0.25 per cell. An axis without movement gets a huge value,
  // so the other axis is stepped.
  float nextX = dx != 0.0f ? ((x + (stepX > 0 ? 1 : 0)) - fx) / dx : far;
  float nextZ = dz != 0.0f ? ((z + (stepZ > 0 ? 1 : 0)) - fz) / dz : far;
  const float deltaX = dx != 0.0f ? std::fabs(1.0f / dx) : far;
  const float deltaZ = dz != 0.0f ? std::fabs(1.0f / dz) : far;
  // Each pass crosses one cell side, so the count is the sum of the column and row differences;
  // within one cell it is zero and the answer is true.
  int steps = std::abs(lastX - x) + std::abs(lastZ - z);
  for (int i = 0; i < steps; ++i) {
    int previous = cell;
    // On a tie, where the line passes through a corner, z steps first, so the cell beside the
    // corner must be walkable too.
    if (nextX < nextZ) {
      x += stepX;
      nextX += deltaX;
    } else {
      z += stepZ;
      nextZ += deltaZ;
    }
    if (!InBounds(x, z)) return false;
    cell = Index(x, z);
    // Compares with the previous cell rather than the start, so a long stair of low steps passes.
    if (!walkable_[cell] || std::fabs(height_[cell] - height_[previous]) > maxClimb_) return false;
  }
  return true;
}

}  // namespace zk::nav
