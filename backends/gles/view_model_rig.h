// The first-person hands and gun as keyframed poses: each state of the "PlayerUI" animator (the
// punches, the shot, the reload, the inspections, the holster and the gun's arrival) is a few
// poses over its length, eased from one to the next; a change of state blends from wherever the
// rig was; walking sways it. No GL here.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace zk::gles {

// How far one of the three roots (right hand, left hand, gun) is moved from its rest place.
struct LimbPose {
  glm::vec3 offset{0.0f};   // world units in the PlayerUI's axes: +x right, +y up, +z forward
  glm::vec3 degrees{0.0f};  // turns about the limb's own axes: x pitch (muzzle down), y yaw, z roll
};

struct RigPose {
  LimbPose right, left, gun;
  float rightCurl = 1, leftCurl = 1;  // 0 an open hand, 1 a fist
  float slide = 0;                     // the slide pushed back, world units
  float magazine = 0;                  // the magazine let down the grip, world units
  float lowered = 0;                   // 1: put away below the view (holstered)
};

RigPose Mix(const RigPose& a, const RigPose& b, float t);

// The pose `time` seconds into `state` of `length` seconds; `hasGun` picks the idle.
RigPose StatePose(const std::string& state, double time, double length);

// The gun coming into the hand, `time` seconds after it arrived (rest from kArrivalSeconds on).
RigPose ArrivalPose(double time);
inline constexpr double kArrivalSeconds = 0.7;
// Seconds a change of state takes to blend from the last pose into the new one.
inline constexpr double kBlendSeconds = 0.12;

// The animator's state as the rig follows it frame by frame: remembers the pose a state started
// from, so that every change blends, and when the gun arrived.
class ViewModelAnimator {
 public:
  // `walk` is 0 standing to 1 at walking speed, `walkPhase` the step's phase in radians.
  RigPose Update(const std::string& state, double stateTime, double stateLength, float walk, float walkPhase);
  // Back to rest with no memory (a new scene).
  void Reset() { *this = ViewModelAnimator(); }

 private:
  std::string state_;
  double lastTime_ = 0;
  RigPose from_;           // where the rig was when the state began
  RigPose last_;           // the last pose given
  bool arriving_ = false;  // this idle began with the gun's arrival
  bool started_ = false;
};

}  // namespace zk::gles
