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
  explicit SpatialGrid(float cellSize = 2.0f) : cellSize_(cellSize), inverse_(1.0f / cellSize) {}

  void Insert(uint32_t item, const Aabb& box);
  void Remove(uint32_t item);
  void Move(uint32_t item, const Aabb& box);
  bool Contains(uint32_t item) const { return item < slots_.size() && slots_[item].inGrid; }
  const Aabb& Bounds(uint32_t item) const { return slots_[item].box; }

  // visit(item) for every item whose box overlaps box.
  template <typename Visit>
  void Query(const Aabb& box, Visit&& visit) const;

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
  // Cell number of a coordinate: floor without the library call, clamped so that far-flung
  // bodies sit on the grid's edge instead of overflowing.
  int CellOf(float v) const {
    float f = std::clamp(v * inverse_, -1.0e9f, 1.0e9f);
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
