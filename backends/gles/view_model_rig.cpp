// The rig's keyframes. Times are shares of the state's length (the animator's lengths: punch
// 0.6 s striking at 0.3 s, power punch 1.4 s striking at 1 s, shot 0.3 s, reload and gun
// inspection 3.4 s, hand inspection 3 s, holster 0.5 s).
#include "backends/gles/view_model_rig.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace zk::gles {

namespace {

LimbPose MixLimb(const LimbPose& a, const LimbPose& b, float t) {
  return {glm::mix(a.offset, b.offset, t), glm::mix(a.degrees, b.degrees, t)};
}

float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

struct Key {
  float at;  // share of the state
  RigPose pose;
};

RigPose Sample(std::initializer_list<Key> keys, float t) {
  const Key* prev = keys.begin();
  if (t <= prev->at) return prev->pose;
  for (const Key* k = keys.begin() + 1; k != keys.end(); ++k) {
    if (t <= k->at) {
      const float span = k->at - prev->at;
      return Mix(prev->pose, k->pose, span > 0 ? Ease((t - prev->at) / span) : 1.0f);
    }
    prev = k;
  }
  return prev->pose;
}

RigPose Rest() { return {}; }

RigPose Right(glm::vec3 offset, glm::vec3 degrees, float curl = 1) {
  RigPose p;
  p.right = {offset, degrees};
  p.rightCurl = curl;
  return p;
}

RigPose GunAt(glm::vec3 offset, glm::vec3 degrees, float slide = 0, float magazine = 0) {
  RigPose p;
  p.gun = {offset, degrees};
  p.slide = slide;
  p.magazine = magazine;
  return p;
}

}  // namespace

RigPose Mix(const RigPose& a, const RigPose& b, float t) {
  RigPose m;
  m.right = MixLimb(a.right, b.right, t);
  m.left = MixLimb(a.left, b.left, t);
  m.gun = MixLimb(a.gun, b.gun, t);
  m.rightCurl = glm::mix(a.rightCurl, b.rightCurl, t);
  m.leftCurl = glm::mix(a.leftCurl, b.leftCurl, t);
  m.slide = glm::mix(a.slide, b.slide, t);
  m.magazine = glm::mix(a.magazine, b.magazine, t);
  m.lowered = glm::mix(a.lowered, b.lowered, t);
  return m;
}

RigPose StatePose(const std::string& state, double time, double length) {
  const float t = length > 0 ? std::clamp(static_cast<float>(time / length), 0.0f, 1.0f) : 1.0f;
  if (state == "HandPunch") {
    // A jab of the right fist with the whole arm: drawn in a little, out toward the crosshair
    // at the strike (half-way), held a moment, back.
    return Sample({{0.0f, Rest()},
                   {0.3f, Right({0.01f, -0.01f, -0.04f}, {8, 0, 6})},
                   {0.5f, Right({-0.13f, 0.07f, 0.26f}, {-6, 12, -14})},
                   {0.62f, Right({-0.12f, 0.065f, 0.24f}, {-6, 12, -14})},
                   {1.0f, Rest()}},
                  t);
  }
  if (state == "HandPowerPunch") {
    // Wound far back and low with the left fist up on guard, then a long straight blow at the
    // strike (1 s of 1.4), a hold and the way back.
    RigPose back = Right({0.06f, -0.05f, -0.14f}, {14, -18, 24});
    back.left = {{0.02f, 0.03f, 0.05f}, {-6, 0, 0}};
    RigPose out = Right({-0.15f, 0.08f, 0.36f}, {-8, 14, -18});
    out.left = {{0.03f, -0.02f, -0.05f}, {6, 0, 0}};
    return Sample({{0.0f, Rest()}, {0.5f, back}, {0.66f, back}, {0.72f, out}, {0.84f, out}, {1.0f, Rest()}}, t);
  }
  if (state == "HandInspect") {
    // Both hands open and turn palms up, then back over, then close again.
    RigPose up;
    up.right = {{-0.03f, 0.05f, 0.02f}, {-20, 0, -150}};
    up.left = {{0.03f, 0.05f, 0.02f}, {-20, 0, 150}};
    up.rightCurl = up.leftCurl = 0;
    RigPose over = up;
    over.right.degrees = {-30, 10, -20};
    over.left.degrees = {-30, -10, 20};
    return Sample({{0.0f, Rest()}, {0.15f, up}, {0.45f, up}, {0.6f, over}, {0.85f, over}, {1.0f, Rest()}}, t);
  }
  if (state == "GunShoot") {
    // Recoil: the muzzle kicks up and the gun back at once, the slide runs back and returns.
    return Sample({{0.0f, GunAt({0, 0.01f, -0.035f}, {-9, 0, 1}, 0.02f)},
                   {0.1f, GunAt({0, 0.018f, -0.05f}, {-14, 0, 2}, 0.03f)},
                   {0.35f, GunAt({0, 0.006f, -0.015f}, {-5, 0, 0}, 0.0f)},
                   {1.0f, Rest()}},
                  t);
  }
  if (state == "GunReload") {
    // Tilted over, the magazine drops out of the grip and out of sight, a full one goes in,
    // the slide is racked and the gun comes back up.
    const glm::vec3 tilt{-28, 0, 50};
    const glm::vec3 low{-0.06f, 0.05f, -0.04f};
    return Sample({{0.0f, Rest()},
                   {0.12f, GunAt(low, tilt)},
                   {0.22f, GunAt(low, tilt, 0, 0.05f)},
                   {0.38f, GunAt(low, tilt, 0, 0.3f)},
                   {0.55f, GunAt(low, tilt, 0, 0.3f)},
                   {0.68f, GunAt(low, tilt, 0, 0.0f)},
                   {0.76f, GunAt({-0.02f, -0.02f, -0.02f}, {-6, -10, 18}, 0.0f)},
                   {0.82f, GunAt({-0.02f, -0.02f, -0.02f}, {-6, -10, 18}, 0.035f)},
                   {0.86f, GunAt({-0.02f, -0.02f, -0.02f}, {-6, -10, 18}, 0.0f)},
                   {1.0f, Rest()}},
                  t);
  }
  if (state == "GunInspect") {
    // Brought in and turned to show one side, then the other.
    const glm::vec3 near{-0.07f, 0.03f, -0.06f};
    return Sample({{0.0f, Rest()},
                   {0.15f, GunAt(near, {-5, -55, 25})},
                   {0.42f, GunAt(near, {-5, -55, 25})},
                   {0.58f, GunAt(near, {-10, 35, -30})},
                   {0.85f, GunAt(near, {-10, 35, -30})},
                   {1.0f, Rest()}},
                  t);
  }
  if (state == "Holster") {
    RigPose away;
    away.right = away.left = {{0, -0.32f, -0.05f}, {40, 0, 0}};
    away.gun = away.right;
    away.lowered = 1;
    return Sample({{0.0f, Rest()}, {1.0f, away}}, t);
  }
  return Rest();  // the idles
}

RigPose ArrivalPose(double time) {
  const float t = std::clamp(static_cast<float>(time / kArrivalSeconds), 0.0f, 1.0f);
  // Up from below the view with a turn, settling into the hand.
  RigPose below = GunAt({0.02f, -0.28f, -0.04f}, {35, 0, -70});
  RigPose high = GunAt({0, 0.015f, 0}, {-6, 0, 8}, 0.03f);
  return Sample({{0.0f, below}, {0.7f, high}, {0.85f, GunAt({0, 0, 0}, {0, 0, 0}, 0.03f)}, {1.0f, Rest()}}, t);
}

RigPose ViewModelAnimator::Update(const std::string& state, double stateTime, double stateLength, float walk,
                                  float walkPhase) {
  // A new state, or the same one begun again (two shots in a row): blend from where it was.
  const bool restarted = state == state_ && stateTime + 1e-6 < lastTime_ && state != "HandsIdle" && state != "GunIdle";
  if (!started_ || state != state_ || restarted) {
    arriving_ = started_ && state == "GunIdle" && (state_ == "HandsIdle" || state_ == "Holster");
    from_ = started_ ? last_ : RigPose{};
    state_ = state;
    started_ = true;
  }
  lastTime_ = stateTime;
  RigPose pose = StatePose(state, stateTime, stateLength);
  if (arriving_) {
    if (stateTime < kArrivalSeconds) pose = ArrivalPose(stateTime);
    else arriving_ = false;
  }
  // A shot's recoil is at once: a blend would soften the kick it is.
  const double blendSeconds = state == "GunShoot" ? 0.0 : kBlendSeconds;
  const float blend = blendSeconds > 0 ? static_cast<float>(std::clamp(stateTime / blendSeconds, 0.0, 1.0)) : 1.0f;
  if (blend < 1.0f) pose = Mix(from_, pose, Ease(blend));
  last_ = pose;
  // The walk's sway: side to side once a stride, a dip on each step.
  const float w = std::clamp(walk, 0.0f, 1.0f);
  const glm::vec3 sway{0.011f * w * std::sin(walkPhase), -0.007f * w * std::abs(std::cos(walkPhase)), 0.0f};
  for (LimbPose* l : {&pose.right, &pose.left, &pose.gun}) l->offset += sway;
  return pose;
}

}  // namespace zk::gles
