// What the player's clicks and use action do to the game, the same on every target: the
// desktop finds the control under the pointer, an input script names it, a web page will do
// either; all of them end here.
#pragma once

#include <string>

namespace zk {
class InputField;
class SceneObject;
}  // namespace zk

namespace zk::engine {

class World;

// How far the use action reaches from the camera; world units.
inline constexpr float kUseReach = 3.0f;

// A click on `control`: its button or switch is clicked, or its text field takes the keyboard
// focus. False (with `why`) when the object has none of them, or when the click comes in the first
// frame of a scene loaded during play (the player aimed it at the scene before).
bool ClickControl(World& world, SceneObject& control, std::string* why = nullptr);
// Gives `field` the keyboard focus (every other field loses it); none clears the focus.
void FocusField(World& world, InputField* field);
// The use action on an object: "ACTION" to its Scripts; false, doing nothing, in the first frame
// of a scene loaded during play.
bool UseObject(World& world, SceneObject& target);
// The use action from the camera: "ACTION" to what a ray along the camera's forward strikes
// within reach (default ray layers). The object struck, or none.
SceneObject* UseFromCamera(World& world, float reach = kUseReach);

}  // namespace zk::engine
