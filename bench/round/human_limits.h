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

// The story bot's stricter eyes and ears, taken from the window a player looks through: the
// story's cameras show 65 degrees from top to bottom, so 48.6 degrees either side on a 16:9
// screen; nothing outside it is seen. Only what presses against the player (a step away) is felt
// without being seen; a blow from outside the screen is felt, and a person turns round to look
// for it after the same half second it takes to react to a sight.
constexpr float kScreenHalfWidth = 48.6f;  // degrees either side of the facing
constexpr float kTouch = 1.6f;             // units: noticed anywhere, felt rather than seen
constexpr int kTurnRoundFrames = 30;       // from an unseen blow to turning round
constexpr int kClickFrames = 15;           // at most four clicks a second
// A newcomer stops a few steps past a room's door and looks round for a while before going on.
constexpr float kEntryStep = 3.f;          // units past the door
constexpr int kEntryLookFrames = 240;      // 4 s of looking round, left and right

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
