// The story rooms' entry door once it has shut behind the player: a crowd that presses the
// player against it must not shove him through to the corridor he came from.
#pragma once

#include "platform/platform.h"

namespace zk {

// The door stands across the x axis at `door`; the room lies on the side of `inside` (a point in
// the room, such as the trigger that shut the door). A player closer to the door's plane than
// half its leaf and his own width, or past it, within the doorway's band, is set back inside.
void KeepInsideTheDoor(SceneObject& player, Vec3 door, Vec3 inside);

}  // namespace zk
