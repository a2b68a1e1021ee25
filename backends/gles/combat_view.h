// How the fight's feedback is shown, as pure functions of the feedback's times and the player's
// comfort options: the camera's kick and head bob, the sparks' size, the hit marker's fade and
// the wound mark's direction. No GL here.
#pragma once

#include <glm/glm.hpp>

namespace zk::gles {

// The camera's kick on a shot, degrees of pitch up, `sinceShot` seconds after it; `strength` is
// the comfort option (0 off, 1 full). Over in kKickSeconds.
inline constexpr double kKickSeconds = 0.18;
float KickDegrees(double sinceShot, float strength);

// The head bob, world units up and sideways, at walking share `walk` (0..1) and step phase
// `phase` (radians); `strength` as above.
glm::vec2 HeadBob(float walk, float phase, float strength);

// The share of the view's height that something `size` units across covers at `distance` units
// with a vertical field of view of `fovDegrees`.
float ViewShare(float size, float distance, float fovDegrees);
// The sparks' size where a blow landed `distance` units away: visible far off, never more than
// kSparkShare of the view's height however close.
inline constexpr float kSparkShare = 0.06f;
float SparkSize(float distance, float fovDegrees);
// The scale that keeps an effect `size` units across at `distance` within `maxShare` of the
// view's height (1 when it already is).
float CapScale(float size, float distance, float fovDegrees, float maxShare);

// The hit marker's opacity `since` seconds after the blow: full at once, gone in kMarkerSeconds.
inline constexpr double kMarkerSeconds = 0.4;
float MarkerAlpha(double since);
// The wound mark's opacity: gone in kHurtSeconds.
inline constexpr double kHurtSeconds = 1.4;
float HurtAlpha(double since);
// Where the wound mark points on the screen: radians clockwise from straight up (0 ahead, pi/2
// to the right, pi behind), for a camera at `eye` looking along `forward` (engine axes: +x
// right, +y up, +z forward) hurt by something at `source`.
float HurtAngle(glm::vec3 eye, glm::vec3 forward, glm::vec3 source);

}  // namespace zk::gles
