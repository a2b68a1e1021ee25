// Broad phase: a balanced tree of fattened bounding boxes, for ray casts and overlap queries.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/shapes.h"

namespace zk::phys {

// Leaves store a caller item (a collider index) under a box grown by a margin, so that an
// object moving a little stays in its leaf and costs nothing. Results are deterministic for a
// given sequence of calls; callers break ties by their own ids, never by visiting order.
class AabbTree {
 public:
  static constexpr int32_t kNull = -1;

  explicit AabbTree(float margin = 0.1f) : margin_(margin) {}

  int32_t Insert(const Aabb& tight, uint32_t item);
  void Remove(int32_t proxy);
  // Returns true when the leaf had to be reinserted (the box left its fat bounds).
  bool Move(int32_t proxy, const Aabb& tight);

  // Rebuilds the inner nodes top-down (median splits), keeping every leaf's proxy: incremental
  // insertion makes a looser tree than building from the whole set at once.
  void Rebuild();
  int32_t LeafCount() const { return leafCount_; }

  const Aabb& FatBounds(int32_t proxy) const { return nodes_[proxy].box; }
  uint32_t Item(int32_t proxy) const { return nodes_[proxy].item; }
  int32_t Height() const { return root_ == kNull ? 0 : nodes_[root_].height; }

  // visit(item) for every leaf whose fat box overlaps box.
  template <typename Visit>
  void Query(const Aabb& box, Visit&& visit) const;

  // visit(item, maxDistance) -> new maxDistance, for leaves along the ray nearest first (roughly);
  // returning a shorter distance prunes farther leaves. dir must be unit length.
  template <typename Visit>
  void RayCast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
               Visit&& visit) const;

 private:
  // The tree copied in depth-first order (a node's first child follows it), half the size of a
  // Node: what ray casts walk, being contiguous. Rebuilt when the tree has changed.
  struct FlatNode {
    Aabb box;
    int32_t second = -1;  // index of the second child, -1 for a leaf
    uint32_t item = 0;
  };
  void Flatten() const;

  struct Node {
    Aabb box;
    int32_t parent = kNull;
    int32_t left = kNull;
    int32_t right = kNull;
    int32_t height = 0;  // 0 for a leaf, -1 when free
    uint32_t item = 0;
    bool IsLeaf() const { return left == kNull; }
  };

  int32_t AllocateNode();
  void FreeNode(int32_t node);
  void InsertLeaf(int32_t leaf);
  void RemoveLeaf(int32_t leaf);
  int32_t Balance(int32_t a);
  void FixUpwards(int32_t node);
  int32_t BuildRange(int32_t* first, int32_t* last);

  // Entry distance of a ray into a box, or a negative value for a miss within maxDistance.
  // Branch-free slab test; invDir must be finite (see RayCast).
  static float RayEnter(const Aabb& box, const glm::vec3& origin, const glm::vec3& invDir,
                        float maxDistance) {
    float tx0 = (box.min.x - origin.x) * invDir.x;
    float tx1 = (box.max.x - origin.x) * invDir.x;
    float ty0 = (box.min.y - origin.y) * invDir.y;
    float ty1 = (box.max.y - origin.y) * invDir.y;
    float tz0 = (box.min.z - origin.z) * invDir.z;
    float tz1 = (box.max.z - origin.z) * invDir.z;
    float tMin = Max(Max(Min(tx0, tx1), Min(ty0, ty1)), Max(Min(tz0, tz1), 0.0f));
    float tMax = Min(Min(Max(tx0, tx1), Max(ty0, ty1)), Min(Max(tz0, tz1), maxDistance));
    return tMin <= tMax ? tMin : -1.0f;
  }
  static float Min(float a, float b) { return b < a ? b : a; }
  static float Max(float a, float b) { return a < b ? b : a; }

  std::vector<Node> nodes_;
  int32_t root_ = kNull;
  int32_t freeList_ = kNull;
  int32_t leafCount_ = 0;
  uint64_t version_ = 0;  // bumped by every change to the tree's boxes or shape
  mutable uint64_t flatVersion_ = ~0ull;
  mutable std::vector<FlatNode> flat_;
  std::vector<int32_t> scratch_;  // Rebuild's partition buffer
  float margin_;  // world units added around each leaf box
};

template <typename Visit>
void AabbTree::Query(const Aabb& box, Visit&& visit) const {
  if (root_ == kNull) return;
  int32_t stack[256];
  int top = 0;
  stack[top++] = root_;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    if (!n.box.Overlaps(box)) continue;
    if (n.IsLeaf()) {
      visit(n.item);
    } else {
      stack[top++] = n.left;
      stack[top++] = n.right;
    }
  }
}

template <typename Visit>
void AabbTree::RayCast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                       Visit&& visit) const {
  if (root_ == kNull) return;
  if (flatVersion_ != version_) Flatten();
  // A zero component becomes a huge finite inverse: no 0 * infinity in the slab test.
  auto inverse = [](float d) {
    const float tiny = 1e-20f;
    return 1.0f / (d >= 0.0f ? (d < tiny ? tiny : d) : (d > -tiny ? -tiny : d));
  };
  glm::vec3 invDir(inverse(dir.x), inverse(dir.y), inverse(dir.z));
  struct Entry {
    int32_t node;
    float enter;
  };
  Entry stack[256];
  int top = 0;
  const FlatNode* nodes = flat_.data();
  float rootEnter = RayEnter(nodes[0].box, origin, invDir, maxDistance);
  if (rootEnter < 0.0f) return;
  stack[top++] = {0, rootEnter};
  while (top > 0) {
    Entry e = stack[--top];
    if (e.enter > maxDistance) continue;
    const FlatNode& n = nodes[e.node];
    if (n.second < 0) {
      maxDistance = visit(n.item, maxDistance);
      continue;
    }
    int32_t first = e.node + 1;
    float tl = RayEnter(nodes[first].box, origin, invDir, maxDistance);
    float tr = RayEnter(nodes[n.second].box, origin, invDir, maxDistance);
    // Push the farther child first so the nearer one is examined first.
    if (tl >= 0.0f && tr >= 0.0f) {
      if (tl <= tr) {
        stack[top++] = {n.second, tr};
        stack[top++] = {first, tl};
      } else {
        stack[top++] = {first, tl};
        stack[top++] = {n.second, tr};
      }
    } else if (tl >= 0.0f) {
      stack[top++] = {first, tl};
    } else if (tr >= 0.0f) {
      stack[top++] = {n.second, tr};
    }
  }
}

}  // namespace zk::phys
