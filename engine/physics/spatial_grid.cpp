// Hashed column grid: cell lists kept by open addressing, items linked into every cell they cover.
#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace zk::phys {

// Files items by the x and z extent of their boxes into hashed cells, with items spanning too many
// cells kept in one separate list. Each slot remembers the range and list its item was linked
// under, and Remove and Move unlink by that record, so it must change only after Unlink has run.
// Cells keep their key once claimed, even with no items left, which keeps probe chains whole.
SpatialGrid::Range SpatialGrid::RangeOf(const Aabb& box) const {
  Range r;
  r.x0 = CellOf(box.min.x);
  r.z0 = CellOf(box.min.z);
  r.x1 = CellOf(box.max.x);
  r.z1 = CellOf(box.max.z);
  return r;
}

long SpatialGrid::FindIndex(int x, int z) const {
  if (cells_.empty()) return -1;
  const int64_t key = Key(x, z);
  const size_t mask = cells_.size() - 1;
  size_t i = Slot0(key);
  while (true) {
    const Cell& c = cells_[i];
    if (c.key == key) return static_cast<long>(i);
    if (c.key == kEmpty) return -1;
    i = (i + 1) & mask;
  }
}

SpatialGrid::Cell& SpatialGrid::FindOrAdd(int x, int z) {
  // Growing comes before Slot0 because it changes the mask and hashShift_. At 256 cells the 65th
  // key triggers it, so a probe always meets an empty cell.
  if (cells_.empty() || (usedCells_ + 1) * 4 > cells_.size()) Grow();
  const int64_t key = Key(x, z);
  const size_t mask = cells_.size() - 1;
  size_t i = Slot0(key);
  while (true) {
    Cell& c = cells_[i];
    if (c.key == key) return c;
    if (c.key == kEmpty) {
      c.key = key;
      ++usedCells_;
      return c;
    }
    i = (i + 1) & mask;
  }
}

void SpatialGrid::Grow() {
  std::vector<Cell> old;
  old.swap(cells_);
  cells_.resize(old.empty() ? 256 : old.size() * 2);
  usedCells_ = 0;
  hashShift_ = 64;
  // The size stays a power of two for the mask; 256 cells give a shift of 56.
  for (size_t n = cells_.size(); n > 1; n >>= 1) --hashShift_;
  const size_t mask = cells_.size() - 1;
  for (Cell& c : old) {
    if (c.key == kEmpty) continue;
    size_t i = Slot0(c.key);
    while (cells_[i].key != kEmpty) i = (i + 1) & mask;
    cells_[i].key = c.key;
    cells_[i].items.swap(c.items);
    ++usedCells_;
  }
}

void SpatialGrid::Link(uint32_t item, const Range& r, bool oversize) {
  if (oversize) {
    oversize_.push_back(item);
    return;
  }
  for (int z = r.z0; z <= r.z1; ++z) {
    // The reference is used at once, since the next FindOrAdd may grow the table and move the
    // cells.
    for (int x = r.x0; x <= r.x1; ++x) FindOrAdd(x, z).items.push_back(item);
  }
}

void SpatialGrid::Unlink(uint32_t item, const Range& r, bool oversize) {
  auto drop = [item](std::vector<uint32_t>& list) {
    // Filling the hole with the last entry avoids shifting, so order within a cell is not kept.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  };
  if (oversize) {
    // Keep the list in insertion order: it is visited in that order.
    oversize_.erase(std::remove(oversize_.begin(), oversize_.end(), item), oversize_.end());
    return;
  }
  for (int z = r.z0; z <= r.z1; ++z) {
    for (int x = r.x0; x <= r.x1; ++x) {
      long i = FindIndex(x, z);
      if (i >= 0) drop(cells_[static_cast<size_t>(i)].items);
    }
  }
}

void SpatialGrid::Insert(uint32_t item, const Aabb& box) {
  if (item >= slots_.size()) {
    slots_.resize(item + 1);
    stamps_.resize(item + 1, 0u);
  }
  Slot& s = slots_[item];
  // Unlinks the old range first, or the item would stay listed in cells it has left.
  if (s.inGrid) Remove(item);
  s.box = box;
  s.range = LinkRange(box);
  s.oversize = s.range.x1 - s.range.x0 >= kMaxSpan || s.range.z1 - s.range.z0 >= kMaxSpan;
  s.inGrid = true;
  Link(item, s.range, s.oversize);
}

void SpatialGrid::Remove(uint32_t item) {
  if (!Contains(item)) return;
  Slot& s = slots_[item];
  Unlink(item, s.range, s.oversize);
  s.inGrid = false;
}

void SpatialGrid::Move(uint32_t item, const Aabb& box) {
  if (!Contains(item)) {
    Insert(item, box);
    return;
  }
  Slot& s = slots_[item];
  s.box = box;
  Range r = LinkRange(box);
  // Small moves end here with the box updated and no list touched.
  if (r == s.range) return;
  bool oversize = r.x1 - r.x0 >= kMaxSpan || r.z1 - r.z0 >= kMaxSpan;
  Unlink(item, s.range, s.oversize);
  s.range = r;
  s.oversize = oversize;
  Link(item, r, oversize);
}

}  // namespace zk::phys
