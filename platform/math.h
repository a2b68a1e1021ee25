// Math types of the seam: vectors, rotations and the few helpers Scripts use.
#pragma once

#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace zk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Axes of the world: +y up, +z forward, +x right (a left-handed editor convention).
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat EulerDegrees(Vec3 degrees);
// Euler angles in degrees (each in [0, 360)) of a rotation; inverse of EulerDegrees.
Vec3 ToEulerDegrees(Quat q);
// Rotation whose forward axis (+z) points along `forward`, keeping `up` as close as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// The rotation a fraction `t` of the short way from `a` to `b` (the same bits on every target).
Quat Slerp(Quat a, Quat b, float t);
// Distance between two points.
float Distance(Vec3 a, Vec3 b);

// The matrix that scales, then rotates, then moves: built column by column, the same numbers
// as multiplying the three matrices out.
inline glm::mat4 TranslateRotateScale(Vec3 position, Quat rotation, Vec3 scale) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  return glm::mat4(Vec4(r[0] * scale.x, 0), Vec4(r[1] * scale.y, 0), Vec4(r[2] * scale.z, 0), Vec4(position, 1));
}

}  // namespace zk
