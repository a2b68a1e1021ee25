// Distances over the walkable grid to one destination cell, shared by every agent going there.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/nav/nav_grid.h"

namespace zk::nav {

// Integer path costs keep the field identical on every build: a straight step costs
// kStraightCost, a diagonal kDiagonalCost (diagonals never cut a blocked corner).
class FlowField {
 public:
  static constexpr uint32_t kUnreached = 0xFFFFFFFFu;
  static constexpr uint32_t kStraightCost = 5;
  static constexpr uint32_t kDiagonalCost = 7;

  // Cost of every walkable cell connected to target; a bucket queue keeps it linear in the
  // number of cells.
  void Build(const NavGrid& grid, int targetCell);

  int TargetCell() const { return target_; }
  uint32_t Cost(int cell) const { return cell >= 0 ? cost_[cell] : kUnreached; }
  // Path length from the cell's centre to the target cell's, world units.
  float Distance(const NavGrid& grid, int cell) const {
    return static_cast<float>(Cost(cell)) * grid.CellSize() / static_cast<float>(kStraightCost);
  }
  // The next cell on the way to the target (kNoCell at the target or where unreached).
  int Downhill(int cell) const { return cell >= 0 ? next_[cell] : NavGrid::kNoCell; }

 private:
  int target_ = NavGrid::kNoCell;
  std::vector<uint32_t> cost_;
  std::vector<int> next_;  // the neighbour through which each cell got its cost
  // Cells waiting at each cost modulo the bucket count, taken first in, first out (the flood then
  // sweeps outwards through memory in order).
  std::vector<int> buckets_[kDiagonalCost + 1];
  size_t heads_[kDiagonalCost + 1] = {};
};

}  // namespace zk::nav
