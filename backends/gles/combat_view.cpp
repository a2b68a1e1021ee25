// The feedback's curves and sizes.
#include "backends/gles/combat_view.h"

#include <algorithm>
#include <cmath>

namespace zk::gles {

namespace {
constexpr float kPi = 3.14159265f;
}

float KickDegrees(double sinceShot, float strength) {
  if (strength <= 0 || sinceShot < 0 || sinceShot >= kKickSeconds) return 0;
  const float left = 1.0f - static_cast<float>(sinceShot / kKickSeconds);
  return 2.4f * std::min(strength, 1.0f) * left * left;
}

glm::vec2 HeadBob(float walk, float phase, float strength) {
  const float s = std::clamp(strength, 0.0f, 1.0f) * std::clamp(walk, 0.0f, 1.0f);
  if (s <= 0) return glm::vec2(0.0f);
  // Sideways once a stride, up and down on each step.
  return {0.018f * s * std::sin(phase), 0.03f * s * (std::abs(std::sin(phase)) - 0.5f)};
}

float ViewShare(float size, float distance, float fovDegrees) {
  const float half = std::tan(fovDegrees * kPi / 360.0f);
  return size / (2.0f * std::max(distance, 0.01f) * half);
}

float SparkSize(float distance, float fovDegrees) {
  // About a quarter of a unit at a shot's distance, smaller near: never the whole view.
  const float wanted = std::clamp(0.06f + 0.03f * distance, 0.06f, 0.6f);
  return wanted * CapScale(wanted, distance, fovDegrees, kSparkShare);
}

float CapScale(float size, float distance, float fovDegrees, float maxShare) {
  const float share = ViewShare(size, distance, fovDegrees);
  return share > maxShare ? maxShare / share : 1.0f;
}

float MarkerAlpha(double since) {
  if (since < 0 || since >= kMarkerSeconds) return 0;
  const double hold = 0.12;
  return since < hold ? 1.0f : static_cast<float>(1.0 - (since - hold) / (kMarkerSeconds - hold));
}

float HurtAlpha(double since) {
  if (since < 0 || since >= kHurtSeconds) return 0;
  return static_cast<float>(1.0 - since / kHurtSeconds);
}

float HurtAngle(glm::vec3 eye, glm::vec3 forward, glm::vec3 source) {
  const glm::vec2 to{source.x - eye.x, source.z - eye.z};
  const glm::vec2 ahead{forward.x, forward.z};
  if (glm::length(to) < 1e-5f || glm::length(ahead) < 1e-5f) return 0;
  // With +x right of +z in the engine's axes, the turn from ahead to the source, clockwise seen
  // from above, is the mark's turn clockwise on the screen.
  const float cross = ahead.x * to.y - ahead.y * to.x;  // > 0: the source is to the left
  const float dot = ahead.x * to.x + ahead.y * to.y;
  return -std::atan2(cross, dot);
}

}  // namespace zk::gles
