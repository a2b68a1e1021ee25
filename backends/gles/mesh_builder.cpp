// The unit primitives, built once at start-up; every face winds counter-clockwise from outside.
#include "backends/gles/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace zk::gles {
namespace {

// The quad is split along the a-c diagonal, and both triangles keep the winding of the corners.
void AddQuadIndices(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                    std::uint16_t d) {
  // a-b-c-d counter-clockwise from outside.
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A ring-by-ring surface of revolution around Y; `profile` gives, for t in 0..1 from the
// top down, the point (radius, y) and the outward normal in the (r, y) plane.
template <typename Profile>
void AddRevolution(MeshData& mesh, int segments, int rows, float vTop, float vBottom,
                   Profile profile) {
  // Indices are offset by what the mesh already holds, so several surfaces can share one mesh, as
  // the capsule's three parts do. They are 16-bit, so a mesh must stay within 65536 vertices.
  const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
  for (int row = 0; row <= rows; ++row) {
    const float t = static_cast<float>(row) / static_cast<float>(rows);
    glm::vec2 point;
    glm::vec2 normal;
    profile(t, point, normal);
    // One vertex more than there are segments: the last lies on the first in space but has u = 1
    // instead of 0. Sharing them would squeeze the whole texture backwards into the last segment.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float angle = u * glm::two_pi<float>();
      const float cosA = std::cos(angle);
      const float sinA = std::sin(angle);
      MeshVertex v;
      // Angle 0 points to +Z and a quarter turn to +X, so u runs to the right for a viewer
      // outside.
      v.position = {point.x * sinA, point.y, point.x * cosA};
      v.normal = glm::normalize(glm::vec3(normal.x * sinA, normal.y, normal.x * cosA));
      v.uv = {u, vTop + (vBottom - vTop) * t};
      mesh.vertices.push_back(v);
    }
  }
  const int stride = segments + 1;
  for (int row = 0; row < rows; ++row) {
    for (int s = 0; s < segments; ++s) {
      // With 8 segments the stride is 9, so in an empty mesh row 1, segment 2 starts at 1 * 9 + 2
      // = 11, and the vertex below it is 20.
      const auto topLeft = static_cast<std::uint16_t>(base + row * stride + s);
      const auto topRight = static_cast<std::uint16_t>(topLeft + 1);
      const auto bottomLeft = static_cast<std::uint16_t>(topLeft + stride);
      const auto bottomRight = static_cast<std::uint16_t>(bottomLeft + 1);
      // Seen from outside, u grows to the right and rows grow downwards.
      mesh.indices.insert(mesh.indices.end(),
                          {topLeft, bottomLeft, bottomRight, topLeft, bottomRight, topRight});
    }
  }
}

// A flat disc of radius 0.5 as a fan around a centre vertex. normalY must be 1 or -1: it is the
// normal itself and also picks the winding.
void AddCap(MeshData& mesh, int segments, float y, float normalY) {
  const auto center = static_cast<std::uint16_t>(mesh.vertices.size());
  mesh.vertices.push_back({{0.0f, y, 0.0f}, {0.0f, normalY, 0.0f}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float angle = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);
    mesh.vertices.push_back({{0.5f * sinA, y, 0.5f * cosA},
                             {0.0f, normalY, 0.0f},
                             {0.5f + 0.5f * sinA, 0.5f - 0.5f * cosA * normalY}});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<std::uint16_t>(center + 1 + s);
    const auto b = static_cast<std::uint16_t>(a + 1);
    // Angle grows counter-clockwise seen from +Y.
    if (normalY > 0) {
      mesh.indices.insert(mesh.indices.end(), {center, a, b});
    } else {
      // Seen from below the same angle runs clockwise, so the two rim vertices swap to keep the
      // face outward.
      mesh.indices.insert(mesh.indices.end(), {center, b, a});
    }
  }
}

}  // namespace

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces would
// need three normals.
MeshData BuildBox() {
  MeshData mesh;
  struct Face {
    glm::vec3 normal, right, up;
  };
  // In each row right x up equals normal; a row that breaks this would wind its face inwards.
  const Face faces[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Face& face : faces) {
    const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    const glm::vec3 center = face.normal * 0.5f;
    // Corners go counter-clockwise from the lower left, with v = 1 at the bottom. For the +Z face
    // this first one is (-0.5, -0.5, 0.5).
    mesh.vertices.push_back({center - face.right * 0.5f - face.up * 0.5f, face.normal, {0, 1}});
    mesh.vertices.push_back({center + face.right * 0.5f - face.up * 0.5f, face.normal, {1, 1}});
    mesh.vertices.push_back({center + face.right * 0.5f + face.up * 0.5f, face.normal, {1, 0}});
    mesh.vertices.push_back({center - face.right * 0.5f + face.up * 0.5f, face.normal, {0, 0}});
    AddQuadIndices(mesh, base, static_cast<std::uint16_t>(base + 1),
                   static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3));
  }
  return mesh;
}

// Faces +Z only; there is no back side, so with back-face culling it vanishes from behind.
MeshData BuildQuad() {
  MeshData mesh;
  const glm::vec3 normal{0, 0, 1};
  mesh.vertices = {{{-0.5f, -0.5f, 0}, normal, {0, 1}},
                   {{0.5f, -0.5f, 0}, normal, {1, 1}},
                   {{0.5f, 0.5f, 0}, normal, {1, 0}},
                   {{-0.5f, 0.5f, 0}, normal, {0, 0}}};
  AddQuadIndices(mesh, 0, 1, 2, 3);
  return mesh;
}

MeshData BuildSphere(int segments, int rings) {
  // Fewer than 3 segments or 2 rings would enclose no volume, so smaller arguments are raised.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  MeshData mesh;
  AddRevolution(mesh, segments, rings, 0.0f, 1.0f, [](float t, glm::vec2& point, glm::vec2& normal) {
    // The polar angle runs from the top pole to the bottom one. At t = 0.5 the normal is (1, 0)
    // and the point (0.5, 0), the equator. At the poles a whole row falls on one point, so one
    // triangle of each quad there has no area.
    const float polar = t * glm::pi<float>();
    normal = {std::sin(polar), std::cos(polar)};
    point = normal * 0.5f;
  });
  return mesh;
}

// Radius 0.5 and total height 2: the side spans y from 0.5 to -0.5 and each cap adds 0.5.
MeshData BuildCapsule(int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  MeshData mesh;
  // Top hemisphere, the straight side, the bottom hemisphere; v follows the height.
  AddRevolution(mesh, segments, capRings, 0.0f, 0.25f, [](float t, glm::vec2& point, glm::vec2& normal) {
    const float polar = t * glm::half_pi<float>();
    normal = {std::sin(polar), std::cos(polar)};
    point = normal * 0.5f + glm::vec2(0.0f, 0.5f);
  });
  // The side repeats the rims of both caps with the same position, horizontal normal and v, so no
  // seam shows. It is half the height and takes half of v.
  AddRevolution(mesh, segments, 1, 0.25f, 0.75f, [](float t, glm::vec2& point, glm::vec2& normal) {
    normal = {1.0f, 0.0f};
    point = {0.5f, 0.5f - t};
  });
  AddRevolution(mesh, segments, capRings, 0.75f, 1.0f, [](float t, glm::vec2& point, glm::vec2& normal) {
    // Starts at the equator, where the side ended, and goes on to the bottom pole.
    const float polar = glm::half_pi<float>() + t * glm::half_pi<float>();
    normal = {std::sin(polar), std::cos(polar)};
    point = normal * 0.5f - glm::vec2(0.0f, 0.5f);
  });
  return mesh;
}

// Radius 0.5, with y from 1 to -1. The caps bring their own rim vertices, so the edge between side
// and cap stays sharp in the lighting.
MeshData BuildCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData mesh;
  AddRevolution(mesh, segments, 1, 0.0f, 1.0f, [](float t, glm::vec2& point, glm::vec2& normal) {
    normal = {1.0f, 0.0f};
    point = {0.5f, 1.0f - 2.0f * t};
  });
  AddCap(mesh, segments, 1.0f, 1.0f);
  AddCap(mesh, segments, -1.0f, -1.0f);
  return mesh;
}

MeshData BuildMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return BuildBox();
    case MeshKind::Quad: return BuildQuad();
    case MeshKind::Sphere: return BuildSphere();
    case MeshKind::Capsule: return BuildCapsule();
    case MeshKind::Cylinder: return BuildCylinder();
  }
  // Reached only by a value outside the enumerators handled above; it gets a box rather than an
  // empty mesh.
  return BuildBox();
}

}  // namespace zk::gles
