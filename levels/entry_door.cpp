// The shut entry door holds the player in the room.
#include "levels/entry_door.h"

#include <cmath>

namespace zk {

namespace {
constexpr float kClear = 0.6f;     // the leaf's half thickness and the player's radius, with room
constexpr float kDoorway = 3.0f;   // half the band across the doorway where the door holds
}  // namespace

void KeepInsideTheDoor(SceneObject& player, Vec3 door, Vec3 inside) {
  const float side = inside.x < door.x ? -1.f : 1.f;
  Vec3 p = player.Position();
  if (std::fabs(p.z - door.z) > kDoorway) return;
  const float limit = door.x + side * kClear;
  if ((p.x - limit) * side >= 0) return;  // inside, clear of the leaf
  p.x = limit;
  player.SetPosition(p);
}

}  // namespace zk
