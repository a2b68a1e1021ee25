// Rotation helpers of the seam: Euler angles in the editor's z-x-y order, look rotations.
#include "platform/math.h"

#include <cmath>

#include "platform/portable_math.h"

namespace zk {

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f - 1e-4f) d = 0;
  return d;
}
}  // namespace

namespace {
// A turn by `radians` about a unit axis, with the same sine and cosine on every target.
Quat AngleAxis(float radians, Vec3 axis) {
  const float half = radians * 0.5f;
  const float s = portable::Sin(half);
  return Quat(portable::Cos(half), axis.x * s, axis.y * s, axis.z * s);
}
}  // namespace

Quat EulerDegrees(Vec3 deg) {
  const Vec3 r = glm::radians(deg);
  const Quat qx = AngleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = AngleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = AngleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Quat Slerp(Quat a, Quat b, float t) {
  float cosTheta = glm::dot(a, b);
  Quat z = b;
  if (cosTheta < 0) {  // the short way round
    z = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - glm::epsilon<float>()) {
    // Nearly the same rotation: a straight blend, as sin(angle) would be about zero.
    return Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
  }
  const float angle = portable::Acos(cosTheta);
  return (portable::Sin((1.0f - t) * angle) * a + portable::Sin(t * angle) * z) / portable::Sin(angle);
}

Vec3 ToEulerDegrees(Quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&](int row, int col) { return m[col][row]; };
  const float sx = glm::clamp(-R(1, 2), -1.f, 1.f);
  float x = portable::Asin(sx), y, z;
  if (std::fabs(sx) < 0.99999f) {
    z = portable::Atan2(R(1, 0), R(1, 1));
    y = portable::Atan2(R(0, 2), R(2, 2));
  } else {
    z = 0;
    y = portable::Atan2(-R(2, 0), R(0, 0));
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: any right axis will do; keep it stable.
    r = glm::cross(Vec3(0, 0, f.y > 0 ? -1.f : 1.f), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

}  // namespace zk
