// What the round bots allow themselves: the limits of a person at the keyboard and mouse.
#pragma once

#include <cmath>

namespace zk::bot {

constexpr double kDt = 1.0 / 60.0;
constexpr float kDegreesPerMouseUnit = 2.f;  // the story's and the arena's look sensitivity
constexpr float kMaxTurn = 3.f;              // degrees a frame (180 a second)
constexpr float kFieldOfView = 60.f;         // degrees either side of the facing
constexpr float kHearing = 5.f;              // units: what is this close is noticed anywhere
constexpr int kReactionFrames = 30;          // 0.5 s from seeing an ad to the first shot
constexpr float kAimWobble = 3.f;            // degrees
constexpr float kShotRange = 25.f;           // units: farther off a person does not try
constexpr float kPi = 3.14159265f;

inline float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

// Facing of a floor-plan direction, degrees from +z towards +x.
template <class V>
float YawOf(V v) {
  return std::atan2(v.x, v.z) * 180.f / kPi;
}

}  // namespace zk::bot
