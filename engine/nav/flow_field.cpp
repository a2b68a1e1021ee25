// Dial's shortest-path flood over the nav grid, remembering each cell's way onward.
#include "engine/nav/flow_field.h"

#include <cmath>

namespace zk::nav {
namespace {

struct Step {
  int dx;
  int dz;
  uint32_t cost;
};
constexpr Step kSteps[8] = {
    {1, 0, FlowField::kStraightCost},  {-1, 0, FlowField::kStraightCost},
    {0, 1, FlowField::kStraightCost},  {0, -1, FlowField::kStraightCost},
    {1, 1, FlowField::kDiagonalCost},  {-1, 1, FlowField::kDiagonalCost},
    {1, -1, FlowField::kDiagonalCost}, {-1, -1, FlowField::kDiagonalCost},
};

// Whether an agent can step from (x, z) by s: the target cell is walkable and within climbing
// reach, and a diagonal step also needs both cells it passes beside.
bool CanStep(const NavGrid& grid, int x, int z, const Step& s) {
  int nx = x + s.dx;
  int nz = z + s.dz;
  if (!grid.InBounds(nx, nz)) return false;
  int from = grid.Index(x, z);
  int to = grid.Index(nx, nz);
  if (!grid.Walkable(to)) return false;
  if (std::fabs(grid.FloorHeight(to) - grid.FloorHeight(from)) > grid.MaxClimb()) return false;
  if (s.dx != 0 && s.dz != 0) {
    if (!grid.Walkable(grid.Index(x + s.dx, z)) || !grid.Walkable(grid.Index(x, z + s.dz))) return false;
  }
  return true;
}

}  // namespace

void FlowField::Build(const NavGrid& grid, int targetCell) {
  target_ = targetCell;
  cost_.assign(grid.CellCount(), kUnreached);
  next_.assign(grid.CellCount(), NavGrid::kNoCell);
  if (!grid.Walkable(targetCell)) return;
  constexpr uint32_t kBuckets = kDiagonalCost + 1;
  for (auto& b : buckets_) b.clear();
  cost_[targetCell] = 0;
  buckets_[0].push_back(targetCell);
  size_t pending = 1;
  uint32_t current = 0;
  const int width = grid.Width();
  while (pending > 0) {
    std::vector<int>& bucket = buckets_[current % kBuckets];
    if (bucket.empty()) {
      ++current;
      continue;
    }
    int cell = bucket.back();
    bucket.pop_back();
    --pending;
    if (cost_[cell] != current) continue;  // a cheaper way was found after it was queued
    int x = cell % width;
    int z = cell / width;
    for (const Step& s : kSteps) {
      if (!CanStep(grid, x, z, s)) continue;
      int next = cell + s.dz * width + s.dx;
      uint32_t c = current + s.cost;
      if (c < cost_[next]) {
        cost_[next] = c;
        next_[next] = cell;
        buckets_[c % kBuckets].push_back(next);
        ++pending;
      }
    }
  }
}

}  // namespace zk::nav
