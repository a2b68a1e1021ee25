// The first-person hands and gun posed from the "PlayerUI" animator: which part moves, how far.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace zk::desktop {

// Which part of the view model a state moves.
enum class ViewModelPart { None, Fist, Gun };

struct ViewModelPose {
  ViewModelPart part = ViewModelPart::None;
  glm::vec3 offset{0.0f};        // world units, in the moved part's parent axes (+z forward)
  glm::vec3 eulerDegrees{0.0f};  // turn about the part's own axes (x pitch, y yaw, z roll)
  bool hidden = false;           // holstered: nothing of the view model is drawn
};

// The pose of a state `stateTime` seconds into a state of `stateLength` seconds.
// "HandPunch" thrusts the fist forward and back, "HandPowerPunch" winds back then thrusts
// further, "HandInspect" turns the fists over, "GunShoot" kicks the gun up, "GunReload" dips
// and turns it, "GunInspect" tilts it, "Holster" hides everything; idle states rest.
ViewModelPose PoseForState(const std::string& state, double stateTime, double stateLength);

}  // namespace zk::desktop
