// Walkable space for agents: a grid of floor cells, built once from the static colliders.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/physics_world.h"

namespace zk::nav {

struct NavBuildSettings {
  float cellSize = 0.25f;      // world units
  float agentRadius = 0.5f;    // clearance kept from walls and floor edges, world units
  float agentHeight = 2.0f;    // headroom needed, world units
  float maxClimb = 0.3f;       // highest step between neighbouring cells, world units
  // Top faces of enabled static solid boxes on these layers, facing straight up, are floor.
  phys::LayerMask floorLayers = phys::kAllLayers;
  // Enabled static solid colliders on these layers standing in the headroom are obstacles.
  phys::LayerMask obstacleLayers = phys::kAllLayers;
  int maxCellsPerSide = 4096;  // a larger floor is clipped to this many cells per side
};

// Cells are addressed by index = z * Width() + x. A cell is walkable when an agent's centre may
// stand on it: there is floor, the agent's cylinder of headroom is free, and the floor goes on
// for at least the agent radius around it.
class NavGrid {
 public:
  static constexpr int kNoCell = -1;

  NavGrid() = default;
  static NavGrid Build(const phys::PhysicsWorld& physics, const NavBuildSettings& settings);

  int Width() const { return width_; }
  int Depth() const { return depth_; }
  float CellSize() const { return cellSize_; }
  float MaxClimb() const { return maxClimb_; }
  int CellCount() const { return width_ * depth_; }
  bool Empty() const { return width_ == 0 || depth_ == 0; }
  // World x, z of the grid's lower corner.
  glm::vec2 Origin() const { return origin_; }

  // The cell containing a world point (x and z only), or kNoCell off the grid.
  int CellAt(const glm::vec3& point) const;
  int CellX(int cell) const { return cell % width_; }
  int CellZ(int cell) const { return cell / width_; }
  int Index(int x, int z) const { return z * width_ + x; }
  bool InBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
  bool Walkable(int cell) const { return cell >= 0 && walkable_[cell] != 0; }
  float FloorHeight(int cell) const { return height_[cell]; }
  // Centre of the cell on its floor.
  glm::vec3 CellCenter(int cell) const;

  // Which of the eight steps out of a cell an agent may take (bit i = step i of kStepX/kStepZ):
  // the cell reached is walkable and within climbing reach, and a diagonal step also needs both
  // cells it passes beside.
  uint8_t Steps(int cell) const { return steps_[cell]; }
  static constexpr int kStepX[8] = {1, -1, 0, 0, 1, -1, 1, -1};
  static constexpr int kStepZ[8] = {0, 0, 1, -1, 1, 1, -1, -1};

  // The walkable cell nearest to a point within maxDistance (world units), or kNoCell.
  int NearestWalkable(const glm::vec3& point, float maxDistance) const;
  // Whether an agent centre can go straight from a to b over walkable cells without a step
  // higher than MaxClimb.
  bool StraightWalkable(const glm::vec3& a, const glm::vec3& b) const;

 private:
  int width_ = 0;
  int depth_ = 0;
  float cellSize_ = 0.25f;
  float inverseCell_ = 4.0f;
  float maxClimb_ = 0.3f;
  glm::vec2 origin_{0.0f};  // world x, z of the grid's corner
  std::vector<uint8_t> walkable_;
  std::vector<float> height_;  // floor height per cell, world units
  std::vector<uint8_t> steps_;
};

}  // namespace zk::nav
