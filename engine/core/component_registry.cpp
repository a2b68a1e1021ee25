// The registry of component types; game Scripts add themselves at start-up.
#include "engine/core/component_registry.h"

#include <functional>
#include <map>
#include <mutex>

#include "platform/effects.h"
#include "platform/platform.h"

namespace zk {

namespace {
using Factory = std::function<std::unique_ptr<Component>()>;
// Being a function-local static, the map is built on the first call, so a registration made during
// static initialisation finds it ready whatever order the source files initialise in.
// `std::less<>` lets a `string_view` be looked up without building a `std::string`.
std::map<std::string, Factory, std::less<>>& Registry() {
  static std::map<std::string, Factory, std::less<>> registry;
  return registry;
}
template <class T>
void Builtin() {
  // Assignment, not insertion: a later registration under the same name replaces the earlier
  // factory.
  Registry()[T::kTypeName] = [] { return std::make_unique<T>(); };
}
}  // namespace

void RegisterScriptType(const char* name, ScriptFactory factory) {
  // The map is written without a lock, so Script types must be registered before other threads
  // start reading it.
  Registry()[name] = [factory]() -> std::unique_ptr<Component> { return factory(); };
}

namespace engine {

static void RegisterBuiltinsNow();

void RegisterBuiltinComponents() {
  // Once for the process: Worlds made on other threads meanwhile read the registry.
  static std::once_flag once;
  // Callers that arrive while the first is still registering block here until it finishes, so none
  // returns to a half-filled registry.
  std::call_once(once, RegisterBuiltinsNow);
}

static void RegisterBuiltinsNow() {
  Builtin<BoxCollider>();
  Builtin<SphereCollider>();
  Builtin<CapsuleCollider>();
  Builtin<RigidBody>();
  Builtin<NavAgent>();
  Builtin<MeshRenderer>();
  Builtin<Camera>();
  Builtin<Light>();
  Builtin<PointLight>();
  Builtin<Animator>();
  Builtin<AudioSource>();
  Builtin<VideoPlayer>();
  Builtin<UIRect>();
  Builtin<Text>();
  Builtin<Image>();
  Builtin<RawImage>();
  Builtin<Slider>();
  Builtin<Toggle>();
  Builtin<InputField>();
  Builtin<Button>();
  Builtin<FirstPersonController>();
  Builtin<AutoDestroy>();
  Builtin<FaceCamera>();
}

// An unknown type name gives null, which the caller must check for.
std::unique_ptr<Component> CreateComponent(std::string_view type) {
  auto it = Registry().find(type);
  if (it == Registry().end()) return nullptr;
  return it->second();
}

// The names come out sorted, since the map is ordered by key.
std::vector<std::string> ComponentTypeNames() {
  std::vector<std::string> out;
  for (const auto& [name, f] : Registry()) out.push_back(name);
  return out;
}

}  // namespace engine
}  // namespace zk
