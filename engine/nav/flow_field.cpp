// Dial's shortest-path flood over the nav grid, remembering each cell's way onward.
#include "engine/nav/flow_field.h"

#include <cmath>

namespace zk::nav {

// Floods outwards from the target in order of rising cost, giving each cell it reaches a cost and
// the neighbour that leads back towards the target. An unwalkable target leaves the whole field
// unreached.
void FlowField::Build(const NavGrid& grid, int targetCell) {
  target_ = targetCell;
  cost_.assign(grid.CellCount(), kUnreached);
  next_.assign(grid.CellCount(), NavGrid::kNoCell);
  if (!grid.Walkable(targetCell)) return;
  // Queued costs never exceed current + 7, so eight buckets used in rotation cannot mix two costs:
  // from 6, neighbours cost 11 or 13 and go to buckets 3 and 5.
  constexpr uint32_t kBuckets = kDiagonalCost + 1;
  for (auto& b : buckets_) b.clear();
  for (size_t& h : heads_) h = 0;
  cost_[targetCell] = 0;
  buckets_[0].push_back(targetCell);
  size_t pending = 1;
  uint32_t current = 0;
  const int width = grid.Width();
  while (pending > 0) {
    std::vector<int>& bucket = buckets_[current % kBuckets];
    size_t& head = heads_[current % kBuckets];
    if (head == bucket.size()) {
      bucket.clear();
      head = 0;
      ++current;
      continue;
    }
    int cell = bucket[head++];
    --pending;
    if (cost_[cell] != current) continue;  // a cheaper way was found after it was queued
    uint32_t steps = grid.Steps(cell);
    for (int i = 0; i < 8; ++i) {
      if (!((steps >> i) & 1u)) continue;
      int next = cell + NavGrid::kStepZ[i] * width + NavGrid::kStepX[i];
      uint32_t c = current + (i < 4 ? kStraightCost : kDiagonalCost);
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
