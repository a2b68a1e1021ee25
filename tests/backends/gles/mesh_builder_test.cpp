// The unit primitives: sizes, unit normals, outward winding and texture coordinates.
#include "backends/gles/mesh_builder.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace zk::gles {
namespace {

// Builds the unit meshes and checks their geometry without a GL context. The MeshShapes fixture
// takes a ShapeCase, builds that shape once per test, and the TEST_P bodies check what the shapes
// have in common: valid indices, exact bounds, unit normals and outward winding. The plain
// MeshBuilder tests then pin what belongs to a single shape, such as vertex counts, the quad's
// texture corners or the capsule's radius.
struct ShapeCase {
  const char* name;
  MeshKind kind;
  glm::vec3 min;
  glm::vec3 max;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the shape's
// name and not the raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MeshShapes : public testing::TestWithParam<ShapeCase> {
 protected:
  // GetParam() already works in a member initializer, because GoogleTest sets the parameter before
  // it constructs the fixture.
  MeshData mesh_ = BuildMesh(GetParam().kind);
};

TEST_P(MeshShapes, IndicesFormTrianglesOverTheVertices) {
  // An empty mesh would let the loops of these tests pass without checking a thing.
  ASSERT_FALSE(mesh_.vertices.empty());
  ASSERT_EQ(mesh_.indices.size() % 3, 0u);
  for (std::uint16_t index : mesh_.indices) ASSERT_LT(index, mesh_.vertices.size());
}

TEST_P(MeshShapes, FillsItsUnitBounds) {
  // The starting values lie far outside the shapes, so the first vertex replaces both.
  glm::vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : mesh_.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], GetParam().min[axis], 1e-4f) << GetParam().name << " axis " << axis;
    EXPECT_NEAR(high[axis], GetParam().max[axis], 1e-4f) << GetParam().name << " axis " << axis;
  }
}

TEST_P(MeshShapes, NormalsAreUnitAndTexCoordsInRange) {
  for (const MeshVertex& v : mesh_.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
  }
}

// Every shape is convex around its origin (a quad around its plane), so a triangle wound
// counter-clockwise from outside has a face normal that agrees with its vertex normals.
TEST_P(MeshShapes, TrianglesWindCounterClockwiseFromOutside) {
  // Counts the triangles really compared, so that a mesh of nothing but collapsed ones cannot
  // pass.
  int checked = 0;
  for (std::size_t i = 0; i < mesh_.indices.size(); i += 3) {
    const MeshVertex& a = mesh_.vertices[mesh_.indices[i]];
    const MeshVertex& b = mesh_.vertices[mesh_.indices[i + 1]];
    const MeshVertex& c = mesh_.vertices[mesh_.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-7f) continue;  // the collapsed triangles at a sphere's poles
    // The sum is not divided by three or normalised, since only the sign of the dot product
    // counts.
    const glm::vec3 averageNormal = a.normal + b.normal + c.normal;
    // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1), so normals along +Z
    // pass; swapping b and c turns it to (0,0,-1) and fails.
    EXPECT_GT(glm::dot(face, averageNormal), 0.0f) << GetParam().name << " triangle " << i / 3;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The last argument makes the test name's suffix, so the case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Primitives, MeshShapes,
                         testing::Values(ShapeCase{"box", MeshKind::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                                         ShapeCase{"quad", MeshKind::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                         ShapeCase{"sphere", MeshKind::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                                         ShapeCase{"capsule", MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                         ShapeCase{"cylinder", MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Corners are not shared between faces, as each face needs its own normal there: 6 faces of 4
// vertices make 24, and 6 of 2 triangles make 36 indices.
TEST(MeshBuilder, BoxHasFourVerticesAndTwoTrianglesPerFace) {
  const MeshData box = BuildBox();
  EXPECT_EQ(box.vertices.size(), 24u);
  EXPECT_EQ(box.indices.size(), 36u);
}

TEST(MeshBuilder, QuadFacesPlusZAndReadsUprightFromThere) {
  const MeshData quad = BuildQuad();
  ASSERT_EQ(quad.vertices.size(), 4u);
  for (const MeshVertex& v : quad.vertices) {
    EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
    // The top-left corner seen from +Z (x left, y up) shows the picture's first row.
    if (v.position.x < 0 && v.position.y > 0) {
      EXPECT_EQ(v.uv, glm::vec2(0, 0));
    }
    if (v.position.x > 0 && v.position.y < 0) {
      EXPECT_EQ(v.uv, glm::vec2(1, 1));
    }
  }
}

TEST(MeshBuilder, SpherePointsLieOnItsRadiusAndDetailFollowsTheParameters) {
  const MeshData coarse = BuildSphere(8, 4);
  // The grid has one more column and row than cells, 9 by 5 = 45 vertices; its 32 cells take 6
  // indices each, 192 in all, the collapsed ones at the poles included.
  EXPECT_EQ(coarse.vertices.size(), 9u * 5u);
  EXPECT_EQ(coarse.indices.size(), 8u * 4u * 6u);
  const MeshData sphere = BuildSphere();
  for (const MeshVertex& v : sphere.vertices) {
    EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
    // The dot product of two unit vectors is 1 only when they point the same way, so this demands
    // normals straight out from the centre.
    EXPECT_NEAR(glm::dot(glm::normalize(v.position), v.normal), 1.0f, 1e-4f);
  }
}

TEST(MeshBuilder, CapsuleSidesStayOnTheRadius) {
  const MeshData capsule = BuildCapsule();
  for (const MeshVertex& v : capsule.vertices) {
    // Every point is 0.5 from the segment between the hemisphere centres at y = +-0.5.
    const glm::vec3 nearest{0.0f, glm::clamp(v.position.y, -0.5f, 0.5f), 0.0f};
    // The cap's top (0, 1, 0) is measured from (0, 0.5, 0), a side point (0.5, 0.2, 0) from (0,
    // 0.2, 0); both give 0.5.
    EXPECT_NEAR(glm::length(v.position - nearest), 0.5f, 1e-5f);
  }
}

TEST(MeshBuilder, TooFewSegmentsAreRaisedToAValidShape) {
  const MeshData sphere = BuildSphere(1, 1);
  EXPECT_GE(sphere.indices.size(), 3u);
  const MeshData cylinder = BuildCylinder(0);
  EXPECT_GE(cylinder.indices.size(), 3u);
}

}  // namespace
}  // namespace zk::gles
