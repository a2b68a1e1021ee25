// Scene services: loading scenes, finding objects, spawning templates, destroying, messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/script.h"

namespace zk {

// Loads the scene named `name` from assets/scenes after the current frame.
void LoadScene(std::string_view name);
// Loads the scene now playing again after the current frame, for another attempt at it.
void RetryScene(std::string_view name);
// The scene now loaded is a retry of the attempt before it (see RetryScene); a new game, the next
// room or a menu starts a fresh attempt.
bool SceneIsRetry();
// The name of the scene now loaded.
const std::string& ActiveSceneName();

// The object that carries `tag`, or none (each tag is carried by at most one object).
SceneObject* FindWithTag(std::string_view tag);
// The first object whose name is exactly `name`, or none.
SceneObject* FindByName(std::string_view name);
// The first active Script of type T in the scene, or none.
template <class T>
T* FindObjectOfType();
// Every live object of the scene, in creation order (for the few Scripts that scan).
const std::vector<SceneObject*>& AllObjects();

// A copy of a template at a world position and rotation, at the scene's root.
SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation);
// A copy of a template as a child of `parent`, keeping the template's own local values.
SceneObject* Instantiate(const TemplateRef& templ, SceneObject* parent);

// Destroys the object (and its children) at the end of this frame, or after `delay`
// seconds of game time.
void Destroy(SceneObject* object, double delay = 0);
// Destroys the object now. Use only where no hook of it is running.
void DestroyImmediate(SceneObject* object);
// Removes a component (a Script, for instance) at the end of this frame.
void Remove(Component* component);

// Sends a NamedMessage to every Script on `target`, in attachment order, synchronously.
// Operations that take no argument are called without it; no receiver writes one error line.
void SendNamedMessage(SceneObject* target, std::string_view name, OpArg arg = {});
inline void SendNamedMessage(SceneObject* target, std::string_view name, int value) {
  SendNamedMessage(target, name, OpArg{static_cast<double>(value)});
}
inline void SendNamedMessage(SceneObject* target, std::string_view name, double value) {
  SendNamedMessage(target, name, OpArg{value});
}
// The same, to the object of a Script reference; an empty reference sends nothing.
template <class T>
void SendNamedMessage(const Ref<T>& target, std::string_view name, OpArg arg = {}) {
  if (target) SendNamedMessage(&target->Object(), name, std::move(arg));
}
template <class T>
void SendNamedMessage(const Ref<T>& target, std::string_view name, int value) {
  if (target) SendNamedMessage(&target->Object(), name, value);
}
template <class T>
void SendNamedMessage(const Ref<T>& target, std::string_view name, double value) {
  if (target) SendNamedMessage(&target->Object(), name, value);
}

// Invokes operation `name` on one Script only (the binding of scene buttons and use actions).
bool InvokeOperation(Script& script, std::string_view name, const OpArg& arg = {});

template <class T>
T* FindObjectOfType() {
  for (SceneObject* o : AllObjects()) {
    if (!o->ActiveInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace zk
