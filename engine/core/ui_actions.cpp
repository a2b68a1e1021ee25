// Clicks, focus and the use action.
#include "engine/core/ui_actions.h"

#include "engine/core/object_address.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::engine {

// Refuses clicks and use actions in a new scene's first frame, otherwise carries them out and
// notes them through RecordAction. Focus lives both in each field's flag and in the world's
// pointer; FocusField sets the two together because typing needs both.
void FocusField(World& world, InputField* field) {
  for (SceneObject* o : world.Objects())
    if (auto* other = o->GetComponent<InputField>()) other->focused = false;
  // A disabled or inactive field still costs the old one its focus, leaving none focused.
  const bool takes = field && field->Enabled() && field->Object().ActiveInHierarchy();
  if (takes) field->focused = true;
  world.SetFocusedField(takes ? field : nullptr);
}

bool ClickControl(World& world, SceneObject& control, std::string* why) {
  if (world.FirstFrameOfNewScene()) {
    if (why) *why = "the click on \"" + control.Name() + "\" came as a new scene was loaded; nothing clicked";
    return false;
  }
  // First match wins: with both a button and a switch, only the button is clicked.
  if (auto* b = control.GetComponent<Button>()) b->Click();
  else if (auto* t = control.GetComponent<Toggle>()) t->Click();
  else if (auto* f = control.GetComponent<InputField>()) FocusField(world, f);
  else {
    if (why) *why = "\"" + control.Name() + "\" has no button, switch or text field";
    return false;
  }
  world.RecordAction("click " + ScriptName(ObjectPath(control)));
  return true;
}

bool UseObject(World& world, SceneObject& target) {
  if (world.FirstFrameOfNewScene()) return false;  // meant for the scene before
  // Recorded, and true returned, even when no Script answers the message.
  world.RecordAction("use " + ScriptName(ObjectPath(target)));
  world.SendMessage(&target, "ACTION", {});
  return true;
}

SceneObject* UseFromCamera(World& world, float reach) {
  // Tested here too because UseObject's result is dropped below.
  if (world.FirstFrameOfNewScene()) return nullptr;
  SceneObject* cam = world.FindWithTag("MainCamera");
  if (!cam) return nullptr;
  RayHit hit;
  if (!world.Physics().Raycast(cam->Position(), cam->Forward(), reach, Physics::DefaultRaycastLayers(), hit) ||
      !hit.object)
    return nullptr;
  UseObject(world, *hit.object);
  return hit.object;
}

}  // namespace zk::engine
