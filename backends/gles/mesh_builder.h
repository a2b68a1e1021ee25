// Vertex and index data of the unit primitives the renderer draws (box, quad, sphere, capsule, cylinder).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/render_frame.h"

namespace zk::gles {

struct MeshVertex {
  glm::vec3 position;  // mesh units
  glm::vec3 normal;    // unit length
  glm::vec2 uv;        // 0..1, v = 0 at the top of a picture
};

// Triangles, counter-clockwise seen from outside.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

// Box from -0.5 to 0.5 on each axis, four vertices per face so each face is flat-lit.
MeshData BuildBox();
// Quad from -0.5 to 0.5 in X and Y, facing +Z; a picture reads upright from +Z.
MeshData BuildQuad();
// Sphere of radius 0.5 at the origin.
MeshData BuildSphere(int segments = 20, int rings = 12);
// Capsule of radius 0.5 and total height 2 along Y (hemispheres at y = +-0.5).
MeshData BuildCapsule(int segments = 20, int capRings = 5);
// Cylinder of radius 0.5 from y = -1 to y = 1, with flat caps.
MeshData BuildCylinder(int segments = 20);

// The mesh for a kind, at the renderer's detail.
MeshData BuildMesh(MeshKind kind);

}  // namespace zk::gles
