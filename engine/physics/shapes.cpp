// Exact geometry of boxes and round shapes (spheres, capsules): placement, bounds, rays, gaps.
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace zk::phys {
namespace {

// Turns local shape descriptions into world shapes and answers bounds, ray and signed-gap queries
// on them. MakeWorldShape reduces spheres and capsules to a core segment with a radius, so the
// later queries branch on isBox alone. Separate picks a routine by the pair of kinds; its round
// cases find the closest points of the cores first and subtract the radius afterwards.
// ShapesWithin must agree with Separate, so a change to SeparateBoxBox needs a matching one in
// BoxesWithin. No state is kept between calls, and the box code needs unit, mutually perpendicular
// axes because it inverts them by transposing.
constexpr float kTiny = 1e-12f;

float MaxComponent(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Any unit vector perpendicular to v (v need not be unit); used when two cores coincide.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  glm::vec3 c = glm::cross(v, glm::vec3(0.0f, 1.0f, 0.0f));
  // The cross product vanishes when v runs along Y, so X serves as the second reference; both
  // vanish only for a v of almost no length, which gets the up vector.
  if (glm::dot(c, c) < 1e-10f) c = glm::cross(v, glm::vec3(1.0f, 0.0f, 0.0f));
  float len2 = glm::dot(c, c);
  if (len2 < 1e-20f) return glm::vec3(0.0f, 1.0f, 0.0f);
  return c / std::sqrt(len2);
}

// Squared distance between segment a..b and the box [-h, h] (box-local coordinates). Along the
// segment the distance is piecewise quadratic between the points where the segment crosses a
// face plane, so minimising each piece exactly gives the exact minimum.
float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h,
                           glm::vec3& onSegment, glm::vec3& onBox) {
  glm::vec3 d = b - a;
  // Room for both ends plus two face crossings on each of three axes.
  float breaks[8];
  int count = 0;
  breaks[count++] = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) <= kTiny) continue;
    float t0 = (-h[i] - a[i]) / d[i];
    float t1 = (h[i] - a[i]) / d[i];
    if (t0 > 0.0f && t0 < 1.0f) breaks[count++] = t0;
    if (t1 > 0.0f && t1 < 1.0f) breaks[count++] = t1;
  }
  breaks[count++] = 1.0f;
  std::sort(breaks, breaks + count);

  float best = std::numeric_limits<float>::max();
  for (int k = 0; k + 1 < count; ++k) {
    float lo = breaks[k];
    float hi = breaks[k + 1];
    // No face plane is crossed inside a piece, so its midpoint tells for the whole piece which
    // faces the segment lies beyond.
    glm::vec3 mid = a + d * (0.5f * (lo + hi));
    float qa = 0.0f;
    float qb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      float bound;
      if (mid[i] < -h[i]) {
        bound = -h[i];
      } else if (mid[i] > h[i]) {
        bound = h[i];
      } else {
        continue;
      }
      // Builds the t² and t coefficients of the squared distance; axes on which the piece lies
      // between the faces add nothing. For h = 1 and x running from -3 to 1, the first piece is
      // 0..0.5 with qa = 16 and qb = -16, so t = 0.5, where the segment reaches the face.
      qa += d[i] * d[i];
      qb += 2.0f * d[i] * (a[i] - bound);
    }
    float t = lo;
    // With qa near zero the distance is constant over the piece, so its start is as good as any
    // other point and the division is avoided.
    if (qa > kTiny) t = std::clamp(-qb / (2.0f * qa), lo, hi);
    glm::vec3 p = a + d * t;
    glm::vec3 q = glm::clamp(p, -h, h);
    glm::vec3 diff = p - q;
    float dist2 = glm::dot(diff, diff);
    if (dist2 < best) {
      best = dist2;
      onSegment = p;
      onBox = q;
    }
  }
  return best;
}

// Solves t² + 2bt + c = 0, which relies on dir being unit length. From x = -3 towards +x at a unit
// sphere on the origin, b = -3 and c = 8, so disc = 1 and t = 3 - 1 = 2.
bool RaySphere(const glm::vec3& center, float radius, const glm::vec3& origin,
               const glm::vec3& dir, float maxDistance, float& distance) {
  glm::vec3 m = origin - center;
  float b = glm::dot(m, dir);
  float c = glm::dot(m, m) - radius * radius;
  // The origin is outside and the ray heads away from the centre.
  if (c > 0.0f && b > 0.0f) return false;
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  distance = t;
  return true;
}

// Slab test in the box's own frame: tMin is the latest entry into a pair of faces, tMax the
// earliest exit, and the ray misses as soon as tMin passes tMax.
bool RayBox(const WorldShape& box, const glm::vec3& origin, const glm::vec3& dir,
            float maxDistance, float& distance, glm::vec3& normal) {
  glm::mat3 inv = glm::transpose(box.axes);
  glm::vec3 o = inv * (origin - box.center);
  glm::vec3 d = inv * dir;
  const glm::vec3& h = box.halfExtents;
  if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) {
    distance = 0.0f;
    normal = -dir;
    return true;
  }
  float tMin = 0.0f;
  float tMax = maxDistance;
  int enterAxis = -1;
  float enterSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, so it either misses or leaves the
    // interval unchanged; dividing by d[i] would be meaningless.
    if (std::fabs(d[i]) <= kTiny) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - o[i]) / d[i];
    float t1 = (h[i] - o[i]) / d[i];
    // Entering through the -h face when moving along +axis, else through the +h face.
    float sign = d[i] > 0.0f ? -1.0f : 1.0f;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tMin) {
      tMin = t0;
      enterAxis = i;
      enterSign = sign;
    }
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return false;
  }
  // No face was entered beyond t = 0, so there is none to take a normal from.
  if (enterAxis < 0) return false;
  distance = tMin;
  normal = box.axes[enterAxis] * enterSign;
  return true;
}

// Takes the nearest hit among the two end spheres and the side of the cylinder between them.
// bestCenter keeps the core point behind that hit, and the normal is drawn from it.
bool RayRound(const WorldShape& round, const glm::vec3& origin, const glm::vec3& dir,
              float maxDistance, float& distance, glm::vec3& normal) {
  const float r = round.radius;
  glm::vec3 axis = round.p1 - round.p0;
  float len2 = glm::dot(axis, axis);
  // Inside test first: the closest core point to the origin within the radius.
  {
    float t = len2 > kTiny ? std::clamp(glm::dot(origin - round.p0, axis) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 diff = origin - (round.p0 + axis * t);
    if (glm::dot(diff, diff) <= r * r) {
      distance = 0.0f;
      normal = -dir;
      return true;
    }
  }
  float best = std::numeric_limits<float>::max();
  glm::vec3 bestCenter{0.0f};
  float t;
  if (RaySphere(round.p0, r, origin, dir, maxDistance, t) && t < best) {
    best = t;
    bestCenter = round.p0;
  }
  if (len2 > kTiny) {
    if (RaySphere(round.p1, r, origin, dir, maxDistance, t) && t < best) {
      best = t;
      bestCenter = round.p1;
    }
    float len = std::sqrt(len2);
    glm::vec3 u = axis / len;
    glm::vec3 m = origin - round.p0;
    // Dropping the parts along the axis leaves a circle test in the plane across it. dPerp is not
    // unit length, so qa stays in the quadratic.
    glm::vec3 dPerp = dir - u * glm::dot(dir, u);
    glm::vec3 mPerp = m - u * glm::dot(m, u);
    float qa = glm::dot(dPerp, dPerp);
    float qb = glm::dot(dPerp, mPerp);
    float qc = glm::dot(mPerp, mPerp) - r * r;
    // A ray along the axis cannot meet the side first, so the end spheres already cover it.
    if (qa > kTiny) {
      float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        float tc = (-qb - std::sqrt(disc)) / qa;
        if (tc >= 0.0f && tc <= maxDistance && tc < best) {
          float s = glm::dot(m + dir * tc, u);
          // The quadratic describes an endless cylinder; hits beyond either end of the core belong
          // to the end spheres.
          if (s >= 0.0f && s <= len) {
            best = tc;
            bestCenter = round.p0 + u * s;
          }
        }
      }
    }
  }
  if (best > maxDistance) return false;
  distance = best;
  glm::vec3 n = origin + dir * best - bestCenter;
  float nl = glm::dot(n, n);
  normal = nl > kTiny ? n / std::sqrt(nl) : -dir;
  return true;
}

// Cores 1.0 apart with radii 0.5 and 0.3 give a distance of 0.2; cores 0.6 apart give -0.2, an
// overlap.
Separation SeparateRoundRound(const WorldShape& a, const WorldShape& b) {
  glm::vec3 pa{0.0f};
  glm::vec3 pb{0.0f};
  float d2 = ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, pa, pb);
  Separation s;
  if (d2 > kTiny) {
    float d = std::sqrt(d2);
    s.distance = d - a.radius - b.radius;
    s.normal = (pa - pb) / d;
  } else {
    // Touching or crossing cores give no direction between them, so the depth is the sum of the
    // radii and the normal is chosen across a's axis, or up when a is a sphere.
    s.distance = -(a.radius + b.radius);
    glm::vec3 axis = a.p1 - a.p0;
    s.normal = glm::dot(axis, axis) > kTiny ? AnyPerpendicular(axis) : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  return s;
}

// Round a against box b; normal points from the box towards the round shape.
Separation SeparateRoundBox(const WorldShape& a, const WorldShape& b) {
  glm::mat3 inv = glm::transpose(b.axes);
  glm::vec3 la = inv * (a.p0 - b.center);
  glm::vec3 lb = inv * (a.p1 - b.center);
  const glm::vec3& h = b.halfExtents;
  glm::vec3 onSeg{0.0f};
  glm::vec3 onBox{0.0f};
  float d2 = SegmentBoxDistanceSq(la, lb, h, onSeg, onBox);
  Separation s;
  if (d2 > kTiny) {
    float d = std::sqrt(d2);
    s.distance = d - a.radius;
    s.normal = b.axes * ((onSeg - onBox) / d);
    return s;
  }
  // The core reaches into the box: push out through the face that needs the least travel.
  float bestDepth = std::numeric_limits<float>::max();
  int bestAxis = 1;
  float bestSign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // The extent covers the whole segment and its radius, so the push clears the entire shape and
    // not just its deepest point. With h = 1 and a sphere of radius 0.5 at x = 0.8, lo is 0.3 and
    // pushUp is 0.7, which moves the centre to 1.5.
    float lo = std::min(la[i], lb[i]) - a.radius;
    float hi = std::max(la[i], lb[i]) + a.radius;
    float pushUp = h[i] - lo;
    float pushDown = hi + h[i];
    if (pushUp < bestDepth) {
      bestDepth = pushUp;
      bestAxis = i;
      bestSign = 1.0f;
    }
    if (pushDown < bestDepth) {
      bestDepth = pushDown;
      bestAxis = i;
      bestSign = -1.0f;
    }
  }
  s.distance = -bestDepth;
  s.normal = b.axes[bestAxis] * bestSign;
  return s;
}

// Separating-axis test: of all candidate axes the one with the largest gap wins, which for
// overlapping boxes is the shallowest way out. The sign of proj turns the normal from b towards a.
Separation SeparateBoxBox(const WorldShape& a, const WorldShape& b) {
  glm::vec3 t = a.center - b.center;
  float bestGap = -std::numeric_limits<float>::max();
  glm::vec3 bestNormal{0.0f, 1.0f, 0.0f};
  auto test = [&](const glm::vec3& axis, float bias) {
    float ra = a.halfExtents.x * std::fabs(glm::dot(a.axes[0], axis)) +
               a.halfExtents.y * std::fabs(glm::dot(a.axes[1], axis)) +
               a.halfExtents.z * std::fabs(glm::dot(a.axes[2], axis));
    float rb = b.halfExtents.x * std::fabs(glm::dot(b.axes[0], axis)) +
               b.halfExtents.y * std::fabs(glm::dot(b.axes[1], axis)) +
               b.halfExtents.z * std::fabs(glm::dot(b.axes[2], axis));
    float proj = glm::dot(t, axis);
    float gap = std::fabs(proj) - ra - rb;
    if (gap > bestGap + bias) {
      bestGap = gap;
      bestNormal = proj >= 0.0f ? axis : -axis;
    }
  };
  for (int i = 0; i < 3; ++i) test(a.axes[i], 0.0f);
  for (int i = 0; i < 3; ++i) test(b.axes[i], 0.0f);
  // Edge axes only win clearly: near-parallel edges give unreliable directions.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
      float len2 = glm::dot(c, c);
      // Parallel axes have no usable cross product, and the face axes already cover that case.
      if (len2 < 1e-6f) continue;
      test(c / std::sqrt(len2), 1e-4f);
    }
  }
  return {bestGap, bestNormal};
}

// The separating-axis test of SeparateBoxBox as a yes/no question: with R the rotation of b in
// a's frame, each of the fifteen axes costs a few multiplications, and the first axis with a gap
// of limit or more answers it. Gaps are those of SeparateBoxBox, so the answer is the one its
// distance gives (up to the 1e-4 by which an edge axis must win there).
bool BoxesWithin(const WorldShape& a, const WorldShape& b, float limit) {
  const glm::vec3 d = b.center - a.center;
  // Edge axes add nothing here: two horizontal axes cross to the vertical, and a horizontal axis
  // crossed with the vertical gives the box's other horizontal axis. The comparison is exact, so a
  // slightly tilted box takes the general path below.
  if (a.axes[1] == glm::vec3(0, 1, 0) && b.axes[1] == glm::vec3(0, 1, 0)) {
    // Both stand upright (turned about the vertical only: agents, floors, walls): the same test
    // on the vertical and the four axes of the floor plan, the other products being 0 and 1.
    if (std::fabs(d.y) - a.halfExtents.y - b.halfExtents.y >= limit) return false;
    const glm::vec2 a0(a.axes[0].x, a.axes[0].z), a2(a.axes[2].x, a.axes[2].z);
    const glm::vec2 b0(b.axes[0].x, b.axes[0].z), b2(b.axes[2].x, b.axes[2].z);
    const glm::vec2 t(d.x, d.z);
    // Each product serves both directions: b's extents projected on a's axes, then a's on b's.
    const float r00 = std::fabs(glm::dot(a0, b0)), r02 = std::fabs(glm::dot(a0, b2));
    const float r20 = std::fabs(glm::dot(a2, b0)), r22 = std::fabs(glm::dot(a2, b2));
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    if (std::fabs(glm::dot(t, a0)) - ea.x - (eb.x * r00 + eb.z * r02) >= limit) return false;
    if (std::fabs(glm::dot(t, a2)) - ea.z - (eb.x * r20 + eb.z * r22) >= limit) return false;
    if (std::fabs(glm::dot(t, b0)) - (ea.x * r00 + ea.z * r20) - eb.x >= limit) return false;
    if (std::fabs(glm::dot(t, b2)) - (ea.x * r02 + ea.z * r22) - eb.z >= limit) return false;
    return true;
  }
  float R[3][3];
  float absR[3][3];
  glm::vec3 t;  // b's centre in a's frame
  for (int i = 0; i < 3; ++i) {
    t[i] = glm::dot(d, a.axes[i]);
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(R[i][j]);
    }
  }
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    float rb = eb.x * absR[i][0] + eb.y * absR[i][1] + eb.z * absR[i][2];
    if (std::fabs(t[i]) - ea[i] - rb >= limit) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea.x * absR[0][j] + ea.y * absR[1][j] + ea.z * absR[2][j];
    float proj = t.x * R[0][j] + t.y * R[1][j] + t.z * R[2][j];
    if (std::fabs(proj) - ra - eb[j] >= limit) return false;
  }
  // a.axes[i] x b.axes[j], in a's frame; its length is sqrt(1 - R[i][j]^2).
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float len2 = 1.0f - R[i][j] * R[i][j];
      if (len2 < 1e-6f) continue;
      // An axis is perpendicular to its own cross product, so a's axis i and b's axis j drop out
      // and two extents remain per box. These values are scaled by the cross product's length,
      // hence the division below.
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float proj = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      float gap = (std::fabs(proj) - ra - rb) / std::sqrt(len2);
      // The margin matches the bias in SeparateBoxBox, where an edge axis that wins by less does
      // not replace a face axis.
      if (gap >= limit + 1e-4f) return false;
    }
  }
  return true;
}

}  // namespace

// The comparison is strict: a gap of exactly limit counts as not within.
bool ShapesWithin(const WorldShape& a, const WorldShape& b, float limit) {
  if (a.isBox && b.isBox) return BoxesWithin(a, b, limit);
  return Separate(a, b).distance < limit;
}

WorldShape MakeWorldShape(const ShapeDesc& shape, const Pose& pose) {
  WorldShape w;
  glm::mat3 rot = glm::mat3_cast(pose.rotation);
  glm::vec3 s = glm::abs(pose.scale);
  // The offset uses the signed scale, so a mirrored owner moves it to the other side, while sizes
  // use absolute values. A scale of -2 turns an offset of 1 into -2.
  glm::vec3 center = pose.position + rot * (pose.scale * shape.center);
  w.center = center;
  switch (shape.type) {
    case ShapeType::Box:
      w.isBox = true;
      w.axes = rot;
      w.halfExtents = glm::abs(s * shape.halfExtents);
      break;
    case ShapeType::Sphere:
      w.isBox = false;
      w.radius = std::fabs(shape.radius) * MaxComponent(s);
      w.p0 = w.p1 = center;
      break;
    case ShapeType::Capsule: {
      w.isBox = false;
      int axis = std::clamp(shape.axis, 0, 2);
      float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      w.radius = std::fabs(shape.radius) * radial;
      // The height includes both round ends. Height 2 and radius 0.5 at scale 1 give half = 0.5;
      // at triple width the radius is 1.5, half is held at 0 and the capsule becomes a sphere.
      float half = std::max(0.0f, 0.5f * std::fabs(shape.height) * s[axis] - w.radius);
      glm::vec3 dir = rot[axis];
      w.p0 = center - dir * half;
      w.p1 = center + dir * half;
      break;
    }
  }
  return w;
}

Aabb ShapeBounds(const WorldShape& shape) {
  if (shape.isBox) {
    glm::vec3 e{0.0f};
    // Sums what each box axis reaches along the world axes; a box with half extents of 1, turned
    // 45 degrees about Y, reaches about 1.414 in x and z.
    for (int j = 0; j < 3; ++j) e += glm::abs(shape.axes[j]) * shape.halfExtents[j];
    return {shape.center - e, shape.center + e};
  }
  glm::vec3 r(shape.radius);
  return {glm::min(shape.p0, shape.p1) - r, glm::max(shape.p0, shape.p1) + r};
}

// distance and normal are written on a hit and left untouched on a miss.
bool RayCastShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& dir,
                  float maxDistance, float& distance, glm::vec3& normal) {
  return shape.isBox ? RayBox(shape, origin, dir, maxDistance, distance, normal)
                     : RayRound(shape, origin, dir, maxDistance, distance, normal);
}

Separation Separate(const WorldShape& a, const WorldShape& b) {
  if (!a.isBox && !b.isBox) return SeparateRoundRound(a, b);
  if (!a.isBox) return SeparateRoundBox(a, b);
  if (!b.isBox) {
    // SeparateRoundBox wants the round shape first, so the swapped call returns a normal from a to
    // b, which is flipped.
    Separation s = SeparateRoundBox(b, a);
    s.normal = -s.normal;
    return s;
  }
  return SeparateBoxBox(a, b);
}

// Finds s on the first segment for the endless lines, then the t that fits it. If t leaves 0..1 it
// is clamped and s solved again for that end, as the earlier s no longer fits.
float ClosestSegmentSegment(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                            const glm::vec3& q1, glm::vec3& onP, glm::vec3& onQ) {
  glm::vec3 d1 = p1 - p0;
  glm::vec3 d2 = q1 - q0;
  glm::vec3 r = p0 - q0;
  float a = glm::dot(d1, d1);
  float e = glm::dot(d2, d2);
  float f = glm::dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  if (a <= kTiny && e <= kTiny) {
    // Both are points.
  } else if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s starts at 0 and the steps below
      // correct it.
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  onP = p0 + d1 * s;
  onQ = q0 + d2 * t;
  glm::vec3 diff = onP - onQ;
  return glm::dot(diff, diff);
}

}  // namespace zk::phys
