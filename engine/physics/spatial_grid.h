// Broad phase for colliders that move with bodies: a hashed grid of columns over the floor plan.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/shapes.h"

namespace zk::phys {

// The world is floors with things standing on them, so cells are columns (x, z) of unbounded
// height. Items are caller indices (collider ids) below the limit given to Reserve. Moving an item
// within its cells costs a comparison; crossing into other cells moves it between lists.
// Queries report each item once; callers break ties by id, never by visiting order.
class SpatialGrid {
 public:
  // An item is linked into the cells under its box grown by linkMargin, so that two items
  // within that margin of each other always share a cell (see PairsNear).
  explicit SpatialGrid(float cellSize = 2.0f, float linkMargin = 0.0f)
      : cellSize_(cellSize), inverse_(1.0f / cellSize), linkMargin_(linkMargin) {}

  void Insert(uint32_t item, const Aabb& box);
  void Remove(uint32_t item);
  void Move(uint32_t item, const Aabb& box);
  bool Contains(uint32_t item) const { return item < slots_.size() && slots_[item].inGrid; }
  bool IsOversize(uint32_t item) const { return Contains(item) && slots_[item].oversize; }
  const Aabb& Bounds(uint32_t item) const { return slots_[item].box; }

  // visit(item) for every item whose box overlaps box.
  template <typename Visit>
  void Query(const Aabb& box, Visit&& visit) const;

  // visit(item) for the items too wide for cells (they sit in one list) whose box overlaps box.
  template <typename Visit>
  void QueryOversize(const Aabb& box, Visit&& visit) const {
    for (uint32_t item : oversize_) {
      if (slots_[item].box.Overlaps(box)) visit(item);
    }
  }

  // visit(a, b), a < b, once for every pair of items in cells whose boxes come within margin
  // (at most the link margin) of each other on every axis and of which at least one is flagged
  // in moved (indexed by item). Only the cells of the items listed in movedList are looked at,
  // so items at rest cost nothing. Items too wide for cells are left to the caller.
  template <typename Visit>
  void PairsNear(const std::vector<uint32_t>& movedList, const std::vector<uint8_t>& moved, float margin,
                 Visit&& visit);

  // visit(item, maxDistance) -> new maxDistance, for items in the cells the ray crosses, nearer
  // cells first; a shorter returned distance stops the walk early. dir must be unit length.
  template <typename Visit>
  void RayCast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, Visit&& visit) const;

 private:
  // Items wider than this many cells on a side live in one list that every query looks at.
  static constexpr int kMaxSpan = 16;

  struct Range {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool operator==(const Range& o) const { return x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1; }
  };
  struct Slot {
    Aabb box;
    Range range;
    bool inGrid = false;
    bool oversize = false;
  };
  struct Cell {
    int64_t key = kEmpty;
    std::vector<uint32_t> items;
  };
  static constexpr int64_t kEmpty = INT64_MIN;

  Range RangeOf(const Aabb& box) const;
  // A test's answer as 0 or 1, so that several can be folded with & into one branch.
  static int Bit(bool b) { return b ? 1 : 0; }
  Range LinkRange(const Aabb& box) const { return RangeOf(box.Grown(linkMargin_)); }
  // Cell number of a coordinate: floor without the library call, clamped so that far-flung
  // bodies sit on the grid's edge instead of overflowing.
  int CellOf(float v) const {
    float f = v * inverse_;
    f = f == f ? std::clamp(f, -1.0e9f, 1.0e9f) : 0.0f;  // a broken (NaN) position sits at 0
    int i = static_cast<int>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
  }
  static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z)); }
  // Index of the cell in cells_, or -1.
  long FindIndex(int x, int z) const;
  const Cell* Find(int x, int z) const {
    long i = FindIndex(x, z);
    return i < 0 ? nullptr : &cells_[static_cast<size_t>(i)];
  }
  Cell& FindOrAdd(int x, int z);
  void Grow();
  void Link(uint32_t item, const Range& r, bool oversize);
  void Unlink(uint32_t item, const Range& r, bool oversize);
  bool FirstVisit(uint32_t item) const {
    if (stamps_[item] == stamp_) return false;
    stamps_[item] = stamp_;
    return true;
  }

  float cellSize_;  // world units
  float inverse_;
  float linkMargin_;  // world units
  std::vector<Slot> slots_;
  std::vector<Cell> cells_;  // open addressing, size a power of two
  size_t usedCells_ = 0;
  int hashShift_ = 64;  // 64 - log2(cells_.size()): the top bits of a Fibonacci hash pick the slot
  size_t Slot0(int64_t key) const {
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> hashShift_);
  }
  std::vector<uint32_t> oversize_;
  // Visit stamps: an item already reported in this query carries the current stamp.
  mutable std::vector<uint32_t> stamps_;
  mutable uint32_t stamp_ = 0;
  // PairsNear's scratch: which cells it has listed (by index in cells_), and one cell's items.
  struct Near {
    Aabb box;
    int x0, z0;
    uint32_t item;
    uint8_t moved;
  };
  std::vector<uint32_t> cellStamps_;
  uint32_t cellStamp_ = 0;
  std::vector<size_t> cellList_;
  std::vector<Near> near_;
};

template <typename Visit>
void SpatialGrid::Query(const Aabb& box, Visit&& visit) const {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  for (uint32_t item : oversize_) {
    if (slots_[item].box.Overlaps(box)) visit(item);
  }
  if (usedCells_ == 0) return;
  Range r = RangeOf(box);
  for (int z = r.z0; z <= r.z1; ++z) {
    for (int x = r.x0; x <= r.x1; ++x) {
      const Cell* cell = Find(x, z);
      if (!cell) continue;
      for (uint32_t item : cell->items) {
        if (!slots_[item].box.Overlaps(box) || !FirstVisit(item)) continue;
        visit(item);
      }
    }
  }
}

template <typename Visit>
void SpatialGrid::PairsNear(const std::vector<uint32_t>& movedList, const std::vector<uint8_t>& moved, float margin,
                           Visit&& visit) {
  if (usedCells_ == 0) return;
  if (cellStamps_.size() != cells_.size()) {
    cellStamps_.assign(cells_.size(), 0u);
    cellStamp_ = 0;
  }
  if (++cellStamp_ == 0) {
    std::fill(cellStamps_.begin(), cellStamps_.end(), 0u);
    cellStamp_ = 1;
  }
  cellList_.clear();
  for (uint32_t item : movedList) {
    if (!Contains(item) || slots_[item].oversize) continue;
    const Range& r = slots_[item].range;
    for (int z = r.z0; z <= r.z1; ++z) {
      for (int x = r.x0; x <= r.x1; ++x) {
        const long i = FindIndex(x, z);
        if (i < 0 || cellStamps_[static_cast<size_t>(i)] == cellStamp_) continue;
        cellStamps_[static_cast<size_t>(i)] = cellStamp_;
        cellList_.push_back(static_cast<size_t>(i));
      }
    }
  }
  for (size_t index : cellList_) {
    const Cell& cell = cells_[index];
    const int x = static_cast<int32_t>(static_cast<uint64_t>(cell.key) >> 32);
    const int z = static_cast<int32_t>(static_cast<uint64_t>(cell.key) & 0xFFFFFFFFu);
    near_.clear();
    for (uint32_t item : cell.items) {
      const Slot& s = slots_[item];
      near_.push_back({s.box, s.range.x0, s.range.z0, item, moved[item]});
    }
    const size_t n = near_.size();
    for (size_t i = 0; i < n; ++i) {
      const Near& a = near_[i];
      for (size_t j = i + 1; j < n; ++j) {
        const Near& b = near_[j];
        // The pair belongs to the first cell the two share in the walk's order (z, then x),
        // the corner where their cells begin to overlap, and is tested there.
        const int here = Bit(x == std::max(a.x0, b.x0)) & Bit(z == std::max(a.z0, b.z0));
        const int close = Bit(a.box.min.x <= b.box.max.x + margin) & Bit(b.box.min.x <= a.box.max.x + margin) &
                          Bit(a.box.min.z <= b.box.max.z + margin) & Bit(b.box.min.z <= a.box.max.z + margin) &
                          Bit(a.box.min.y <= b.box.max.y + margin) & Bit(b.box.min.y <= a.box.max.y + margin);
        if (here & close & Bit((a.moved | b.moved) != 0)) visit(std::min(a.item, b.item), std::max(a.item, b.item));
      }
    }
  }
}

template <typename Visit>
void SpatialGrid::RayCast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                          Visit&& visit) const {
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  for (uint32_t item : oversize_) maxDistance = visit(item, maxDistance);
  if (usedCells_ == 0) return;
  // Walk the columns under the ray's track on the floor plan, nearest first.
  int x = CellOf(origin.x);
  int z = CellOf(origin.z);
  int stepX = dir.x > 0.0f ? 1 : (dir.x < 0.0f ? -1 : 0);
  int stepZ = dir.z > 0.0f ? 1 : (dir.z < 0.0f ? -1 : 0);
  const float far = 3.0e38f;
  float nextX = stepX == 0 ? far : ((x + (stepX > 0 ? 1 : 0)) * cellSize_ - origin.x) / dir.x;
  float nextZ = stepZ == 0 ? far : ((z + (stepZ > 0 ? 1 : 0)) * cellSize_ - origin.z) / dir.z;
  float deltaX = stepX == 0 ? far : cellSize_ / std::fabs(dir.x);
  float deltaZ = stepZ == 0 ? far : cellSize_ / std::fabs(dir.z);
  float entered = 0.0f;
  for (int guard = 0; guard < 1000000 && entered <= maxDistance; ++guard) {
    if (const Cell* cell = Find(x, z)) {
      for (uint32_t item : cell->items) {
        if (!FirstVisit(item)) continue;
        maxDistance = visit(item, maxDistance);
      }
    }
    if (nextX < nextZ) {
      entered = nextX;
      nextX += deltaX;
      x += stepX;
    } else {
      if (stepZ == 0) break;
      entered = nextZ;
      nextZ += deltaZ;
      z += stepZ;
    }
  }
}

}  // namespace zk::phys
