// Balanced bounding-box tree: insertion by least added surface, rotations to keep it shallow.
#include "engine/physics/aabb_tree.h"

#include "engine/physics/det_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk::phys {

// Keeps boxed leaves in a binary tree whose nodes sit in one vector and link by index, with freed
// slots chained through their parent field and taken again first. Inserting walks down by
// surface-area cost, pairs the leaf with a sibling under a new inner node, then refits and rotates
// on the way back to the root; removing lifts the sibling into the parent's place and refits from
// there. Each change of boxes or links raises a version, which ray casts compare to know when the
// flattened copy needs laying out again. References into the vector must not be held across an
// allocation, since growing may move it.
int32_t AabbTree::AllocateNode() {
  if (freeList_ != kNull) {
    int32_t n = freeList_;
    freeList_ = nodes_[n].parent;
    nodes_[n] = Node{};
    return n;
  }
  nodes_.push_back(Node{});
  return static_cast<int32_t>(nodes_.size() - 1);
}

// Height -1 marks the slot as free, so that Rebuild's scan takes it for neither a leaf nor an
// inner node.
void AabbTree::FreeNode(int32_t node) {
  nodes_[node].parent = freeList_;
  nodes_[node].height = -1;
  freeList_ = node;
}

// The returned index is the caller's proxy. It stays valid through moves, rotations and rebuilds,
// because those relink leaf nodes without relocating them.
int32_t AabbTree::Insert(const Aabb& tight, uint32_t item) {
  int32_t leaf = AllocateNode();
  nodes_[leaf].box = tight.Grown(margin_);
  nodes_[leaf].item = item;
  nodes_[leaf].height = 0;
  InsertLeaf(leaf);
  ++leafCount_;
  return leaf;
}

void AabbTree::Remove(int32_t proxy) {
  RemoveLeaf(proxy);
  FreeNode(proxy);
  --leafCount_;
}

void AabbTree::Rebuild() {
  ++version_;
  std::vector<int32_t> leaves;
  leaves.reserve(leafCount_);
  // Height tells the slots apart: leaves are kept where they are, while inner nodes go to the free
  // list, from which BuildRange draws its new ones.
  for (int32_t i = 0; i < static_cast<int32_t>(nodes_.size()); ++i) {
    if (nodes_[i].height == 0) {
      leaves.push_back(i);
    } else if (nodes_[i].height > 0) {
      FreeNode(i);
    }
  }
  root_ = kNull;
  if (leaves.empty()) return;
  root_ = BuildRange(leaves.data(), leaves.data() + leaves.size());
  nodes_[root_].parent = kNull;
}

// Builds a subtree over a non-empty range of leaf indices, reordering the range in place, and
// returns its root. The caller sets that root's parent.
int32_t AabbTree::BuildRange(int32_t* first, int32_t* last) {
  const ptrdiff_t count = last - first;
  if (count == 1) return *first;
  // Min plus max is twice the centre. The halving can be skipped because the extents and bins
  // below use the same doubled scale.
  auto center = [&](int32_t leaf, int axis) { return nodes_[leaf].box.min[axis] + nodes_[leaf].box.max[axis]; };
  glm::vec3 lo = nodes_[*first].box.min + nodes_[*first].box.max;
  glm::vec3 hi = lo;
  for (int32_t* p = first; p != last; ++p) {
    glm::vec3 c = nodes_[*p].box.min + nodes_[*p].box.max;
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  glm::vec3 extent = hi - lo;
  int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  int32_t* middle = nullptr;
  if (count > 4 && extent[axis] > 0.0f) {
    // Split where the surface area heuristic says rays and queries will visit least, judged on
    // a few bins of leaf centres along the longest axis.
    constexpr int kBins = 12;
    Aabb binBox[kBins];
    int binCount[kBins] = {};
    const float scale = kBins / extent[axis];
    auto binOf = [&](int32_t leaf) {
      // The highest centre would land one past the end, hence the clamp: with an extent of 6 the
      // scale is 2, and an offset of 6 gives 12, which becomes bin 11.
      return ClampToInt((center(leaf, axis) - lo[axis]) * scale, 0, kBins - 1);
    };
    for (int32_t* p = first; p != last; ++p) {
      int b = binOf(*p);
      binBox[b] = binCount[b] == 0 ? nodes_[*p].box : Aabb::Union(binBox[b], nodes_[*p].box);
      ++binCount[b];
    }
    float rightArea[kBins];
    int rightCount[kBins];
    Aabb acc;
    int n = 0;
    // Sweeps from the right so that entry b holds the area and count of bins b to 11; the
    // left-to-right sweep can then price each split without merging those boxes again.
    for (int b = kBins - 1; b > 0; --b) {
      if (binCount[b] > 0) {
        acc = n == 0 ? binBox[b] : Aabb::Union(acc, binBox[b]);
        n += binCount[b];
      }
      rightArea[b] = n > 0 ? acc.SurfaceArea() : 0.0f;
      rightCount[b] = n;
    }
    float bestCost = std::numeric_limits<float>::max();
    int bestSplit = -1;
    n = 0;
    for (int b = 0; b + 1 < kBins; ++b) {
      if (binCount[b] > 0) {
        acc = n == 0 ? binBox[b] : Aabb::Union(acc, binBox[b]);
        n += binCount[b];
      }
      // A split with an empty side is skipped, as recursing into an empty range would never reach
      // the single-leaf case.
      if (n == 0 || rightCount[b + 1] == 0) continue;
      float cost = acc.SurfaceArea() * n + rightArea[b + 1] * rightCount[b + 1];
      if (cost < bestCost) {
        bestCost = cost;
        bestSplit = b;
      }
    }
    if (bestSplit >= 0) {
      // A stable partition, so the tree is the same whichever standard library built it.
      scratch_.assign(first, last);
      // Writing over the range is possible because scratch_ holds a copy. Both passes finish
      // before the recursion below, which reuses the same buffer.
      int32_t* out = first;
      for (int32_t leaf : scratch_) {
        if (binOf(leaf) <= bestSplit) *out++ = leaf;
      }
      middle = out;
      for (int32_t leaf : scratch_) {
        if (binOf(leaf) > bestSplit) *out++ = leaf;
      }
    }
  }
  // Reached for four leaves or fewer, for centres that all coincide, or when no split had a usable
  // cost. With at least two leaves, half the count leaves neither side empty.
  if (middle == nullptr) {
    middle = first + count / 2;
    // Ties by item so the split does not depend on how the leaves happened to be stored.
    std::nth_element(first, middle, last, [&](int32_t a, int32_t b) {
      float ca = center(a, axis);
      float cb = center(b, axis);
      return ca != cb ? ca < cb : nodes_[a].item < nodes_[b].item;
    });
  }
  int32_t left = BuildRange(first, middle);
  int32_t right = BuildRange(middle, last);
  // Allocated only after both halves are built, so the reference taken next is not invalidated by
  // the allocations of the recursion.
  int32_t node = AllocateNode();
  Node& nd = nodes_[node];
  nd.left = left;
  nd.right = right;
  nd.box = Aabb::Union(nodes_[left].box, nodes_[right].box);
  nd.height = 1 + std::max(nodes_[left].height, nodes_[right].height);
  nodes_[left].parent = node;
  nodes_[right].parent = node;
  return node;
}

void AabbTree::Flatten() const {
  flat_.clear();
  flatVersion_ = version_;
  if (root_ == kNull) return;
  flat_.reserve(nodes_.size());
  // Depth first, first child right after its parent; the second child's index is patched in
  // once the first subtree is laid out.
  struct Pending {
    int32_t node;
    int32_t parentSlot;  // flat index whose 'second' is this node, or -1
  };
  std::vector<Pending> stack;
  stack.push_back({root_, -1});
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    int32_t index = static_cast<int32_t>(flat_.size());
    if (p.parentSlot >= 0) flat_[p.parentSlot].second = index;
    const Node& n = nodes_[p.node];
    FlatNode f;
    f.box = n.box;
    f.item = n.item;
    f.second = -1;
    flat_.push_back(f);
    if (!n.IsLeaf()) {
      // Marks an inner node until its second child arrives.
      flat_[index].second = 0;
      // The stack is last in, first out: pushing the right child first makes the left one come out
      // next and land at index + 1.
      stack.push_back({n.right, index});
      stack.push_back({n.left, -1});
    }
  }
}

bool AabbTree::Move(int32_t proxy, const Aabb& tight) {
  if (nodes_[proxy].box.Contains(tight)) {
    // A box that shrank a lot (a scaled-down object) should not keep a huge leaf.
    float fatArea = nodes_[proxy].box.SurfaceArea();
    float grownArea = tight.Grown(2.0f * margin_).SurfaceArea();
    // For cubes, four times the area is twice the edge: if the regrown edge is 0.6, the leaf stays
    // put until its stored edge exceeds 1.2.
    if (fatArea <= 4.0f * grownArea) return false;
  }
  RemoveLeaf(proxy);
  nodes_[proxy].box = tight.Grown(margin_);
  InsertLeaf(proxy);
  return true;
}

void AabbTree::InsertLeaf(int32_t leaf) {
  ++version_;
  if (root_ == kNull) {
    root_ = leaf;
    nodes_[leaf].parent = kNull;
    return;
  }
  const Aabb leafBox = nodes_[leaf].box;
  int32_t index = root_;
  while (!nodes_[index].IsLeaf()) {
    const Node& n = nodes_[index];
    float area = n.box.SurfaceArea();
    float combined = Aabb::Union(n.box, leafBox).SurfaceArea();
    // Cost of pairing with this whole subtree, against going deeper, where this node's growth is
    // paid anyway. With area 10 and combined 12, stopping costs 24 and the inherited part is 4, so
    // a leaf child whose merged area is 9 costs 13 and the walk descends.
    float cost = 2.0f * combined;
    float inheritance = 2.0f * (combined - area);
    auto childCost = [&](int32_t child) {
      const Aabb& cb = nodes_[child].box;
      float merged = Aabb::Union(cb, leafBox).SurfaceArea();
      if (nodes_[child].IsLeaf()) return merged + inheritance;
      return merged - cb.SurfaceArea() + inheritance;
    };
    float costLeft = childCost(n.left);
    float costRight = childCost(n.right);
    if (cost < costLeft && cost < costRight) break;
    index = costLeft <= costRight ? n.left : n.right;
  }
  int32_t sibling = index;
  int32_t oldParent = nodes_[sibling].parent;
  int32_t newParent = AllocateNode();
  nodes_[newParent].parent = oldParent;
  nodes_[newParent].box = Aabb::Union(leafBox, nodes_[sibling].box);
  nodes_[newParent].height = nodes_[sibling].height + 1;
  nodes_[newParent].left = sibling;
  nodes_[newParent].right = leaf;
  nodes_[sibling].parent = newParent;
  nodes_[leaf].parent = newParent;
  if (oldParent == kNull) {
    root_ = newParent;
  } else if (nodes_[oldParent].left == sibling) {
    nodes_[oldParent].left = newParent;
  } else {
    nodes_[oldParent].right = newParent;
  }
  FixUpwards(nodes_[leaf].parent);
}

// Unlinks the leaf and frees its parent, but not the leaf's own slot, so Move can insert the same
// proxy again.
void AabbTree::RemoveLeaf(int32_t leaf) {
  ++version_;
  if (leaf == root_) {
    root_ = kNull;
    return;
  }
  int32_t parent = nodes_[leaf].parent;
  int32_t grand = nodes_[parent].parent;
  int32_t sibling = nodes_[parent].left == leaf ? nodes_[parent].right : nodes_[parent].left;
  if (grand == kNull) {
    root_ = sibling;
    nodes_[sibling].parent = kNull;
    FreeNode(parent);
    return;
  }
  if (nodes_[grand].left == parent) {
    nodes_[grand].left = sibling;
  } else {
    nodes_[grand].right = sibling;
  }
  nodes_[sibling].parent = grand;
  FreeNode(parent);
  FixUpwards(grand);
}

void AabbTree::FixUpwards(int32_t node) {
  while (node != kNull) {
    // Children are already up to date as the walk climbs, so their heights can be compared before
    // this node's own height and box are recomputed.
    node = Balance(node);
    Node& n = nodes_[node];
    n.height = 1 + std::max(nodes_[n.left].height, nodes_[n.right].height);
    n.box = Aabb::Union(nodes_[n.left].box, nodes_[n.right].box);
    node = n.parent;
  }
}

// One rotation at a if its subtrees differ in height by more than one; returns the node that
// now stands where a stood.
int32_t AabbTree::Balance(int32_t a) {
  Node& na = nodes_[a];
  if (na.IsLeaf() || na.height < 2) return a;
  int32_t b = na.left;
  int32_t c = na.right;
  int32_t balance = nodes_[c].height - nodes_[b].height;

  auto rotateUp = [&](int32_t up, int32_t other) {
    // 'up' (a child of a) takes a's place; a keeps 'other' and the lower of up's children.
    Node& nu = nodes_[up];
    int32_t f = nu.left;
    int32_t g = nu.right;
    nu.left = a;
    nu.parent = nodes_[a].parent;
    nodes_[a].parent = up;
    if (nu.parent != kNull) {
      if (nodes_[nu.parent].left == a) {
        nodes_[nu.parent].left = up;
      } else {
        nodes_[nu.parent].right = up;
      }
    } else {
      root_ = up;
    }
    // The taller grandchild stays high. With heights 3 against 1 and grandchildren 2 and 1, a
    // receives the 1 and becomes 2, and the raised node ends at 3 with both sides at 2.
    int32_t keep = nodes_[f].height > nodes_[g].height ? f : g;
    int32_t give = keep == f ? g : f;
    nu.right = keep;
    if (nodes_[a].left == up) {
      nodes_[a].left = give;
    } else {
      nodes_[a].right = give;
    }
    nodes_[give].parent = a;
    Node& fa = nodes_[a];
    // a is refitted first because the raised node's box and height are derived from it.
    fa.box = Aabb::Union(nodes_[other].box, nodes_[give].box);
    fa.height = 1 + std::max(nodes_[other].height, nodes_[give].height);
    nu.box = Aabb::Union(fa.box, nodes_[keep].box);
    nu.height = 1 + std::max(fa.height, nodes_[keep].height);
    return up;
  };

  if (balance > 1) return rotateUp(c, b);
  if (balance < -1) return rotateUp(b, c);
  return a;
}

}  // namespace zk::phys
