// Scripts: the game's per-object logic, their hooks, fields, operations and Routines.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace zk {

class Collider;
namespace engine {
class RoutineScheduler;
}

// A set of layers, bit i = layer i.
struct LayerMask {
  unsigned bits = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u); }
  bool operator==(const LayerMask&) const = default;
};

// The argument of a NamedMessage or of an operation bound in a scene.
struct OpArg {
  std::variant<std::monostate, double, std::string> value;
  bool HasNumber() const { return std::holds_alternative<double>(value); }
  // A floating-point argument reaches an int operation as the same whole number (toward zero;
  // values beyond an int's range never reach an operation, see Fits).
  int AsInt() const {
    if (!HasNumber()) return 0;
    const double v = std::get<double>(value);
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
  }
  float AsFloat() const {
    if (!HasNumber()) return 0.f;
    const double v = std::get<double>(value);
    return v >= -3.4e38 && v <= 3.4e38 ? static_cast<float>(v) : 0.f;
  }
  // Whether the number fits a whole-number (`whole`) or real operation parameter.
  bool Fits(bool whole) const {
    if (!HasNumber()) return true;
    const double v = std::get<double>(value);
    return whole ? (v > -2147483649.0 && v < 2147483648.0) : (v >= -3.4e38 && v <= 3.4e38);
  }
  std::string AsText() const {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
  }
};

// A scene-bound call: operation `operation` on the Scripts of `target` (a button's click).
struct OpBinding {
  Ref<SceneObject> target;
  std::string operation;
  OpArg arg;
};

// A field that holds a reference to an object or to one of its components.
struct RefSlot {
  const char* targetType;                       // "SceneObject", "Script", "AudioSource", ...
  std::function<bool(SceneObject*)> bind;       // false when the object lacks the component
  std::function<SceneObject*()> target;         // the referenced object, or none
};
// A field that holds a list of such references.
struct RefListSlot {
  const char* targetType;
  std::function<void(std::size_t)> resize;
  std::function<bool(std::size_t, SceneObject*)> bind;
  std::function<std::size_t()> size;
  std::function<SceneObject*(std::size_t)> target;
};

using FieldSlot = std::variant<int*, float*, bool*, std::string*, LayerMask*, Vec2*, Vec3*, Color*,
                               TemplateRef*, TextureRef*, ClipRef*, std::vector<int>*,
                               std::vector<std::string>*, std::vector<Color>*, std::vector<TemplateRef>*,
                               std::vector<TextureRef>*, std::vector<ClipRef>*,
                               std::vector<OpBinding>*, RefSlot, RefListSlot>;

// Whether a field is set by scenes and templates, or is run-time state with a fixed start value.
enum class FieldKind { PerScene, Runtime };

// An operation callable by NamedMessage or by a scene binding.
struct OpInvoker {
  enum class Param { None, Int, Float, Text };
  Param param = Param::None;
  std::function<void(Script&, const OpArg&)> call;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
const char* RefTypeName();
}  // namespace detail

// Visits a Script's fields and operations by name: the scene loader binds fields through it,
// the dump reads them, and message delivery finds operations through it.
class Describer {
 public:
  virtual ~Describer() = default;
  virtual void Field(const char* name, FieldSlot slot, FieldKind kind) = 0;
  virtual void Operation(const char* name, OpInvoker invoker) = 0;

  template <class T>
  void PerScene(const char* name, T& value) { Add(name, value, FieldKind::PerScene); }
  template <class T>
  void Runtime(const char* name, T& value) { Add(name, value, FieldKind::Runtime); }

  template <class S>
  void Op(const char* name, void (S::*fn)()) {
    Operation(name, {OpInvoker::Param::None, [fn](Script& s, const OpArg&) { (static_cast<S&>(s).*fn)(); }});
  }
  template <class S>
  void Op(const char* name, void (S::*fn)(int)) {
    Operation(name, {OpInvoker::Param::Int,
                     [fn](Script& s, const OpArg& a) { (static_cast<S&>(s).*fn)(a.AsInt()); }});
  }
  template <class S>
  void Op(const char* name, void (S::*fn)(float)) {
    Operation(name, {OpInvoker::Param::Float,
                     [fn](Script& s, const OpArg& a) { (static_cast<S&>(s).*fn)(a.AsFloat()); }});
  }
  template <class S>
  void Op(const char* name, void (S::*fn)(const std::string&)) {
    Operation(name, {OpInvoker::Param::Text,
                     [fn](Script& s, const OpArg& a) { (static_cast<S&>(s).*fn)(a.AsText()); }});
  }

 private:
  template <class T>
  void Add(const char* name, T& value, FieldKind kind) {
    if constexpr (detail::IsRef<T>::value) {
      using Target = typename detail::IsRef<T>::Target;
      Field(name, RefSlot{detail::RefTypeName<Target>(), [&value](SceneObject* o) { return BindRef(value, o); },
                          [&value]() { return RefObject(value); }},
            kind);
    } else if constexpr (detail::IsRef<typename ListElem<T>::type>::value) {
      using Target = typename detail::IsRef<typename ListElem<T>::type>::Target;
      Field(name,
            RefListSlot{detail::RefTypeName<Target>(), [&value](std::size_t n) { value.resize(n); },
                        [&value](std::size_t i, SceneObject* o) { return BindRef(value[i], o); },
                        [&value]() { return value.size(); },
                        [&value](std::size_t i) { return RefObject(value[i]); }},
            kind);
    } else {
      Field(name, FieldSlot(&value), kind);
    }
  }
  template <class T>
  struct ListElem { using type = void; };
  template <class T>
  struct ListElem<std::vector<T>> { using type = T; };

  template <class T>
  static bool BindRef(Ref<T>& ref, SceneObject* o) {
    if (!o) {
      ref = Ref<T>();
      return true;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      ref = Ref<T>(o);
      return true;
    } else {
      T* c = o->GetComponent<T>();
      ref = Ref<T>(c);
      return c != nullptr;
    }
  }
  template <class T>
  static SceneObject* RefObject(const Ref<T>& ref) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return ref.Get();
    } else {
      return ref ? &ref->Object() : nullptr;
    }
  }
};

// The per-frame hooks a Script type may override.
enum FrameHook : unsigned { kUpdateHook = 1u, kLateUpdateHook = 2u };

// A touch between this Script's object and another collider.
struct Collision {
  Collider* collider = nullptr;     // the other object's collider
  SceneObject* object = nullptr;    // the other collider's object
};

// The per-object logic unit. The engine calls Start once (before the first Update),
// Update every frame, LateUpdate after every frame, and the contact and trigger hooks.
class Script : public Behaviour {
 public:
  Script* AsScript() final { return this; }
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}

  // Runs the Routine to its first wait (already done by calling it) and schedules the rest.
  // The Routine ends when this object is destroyed or deactivated, or this Script removed.
  void StartRoutine(Routine routine);
  // Ends every Routine of this Script.
  void StopAllRoutines();
  bool Started() const { return started_; }
  // The per-frame hooks (FrameHook bits) that the type overrides, answered by its ZK_SCRIPT
  // line. The world puts a Script on the per-frame and after-frame lists only for these, once,
  // when the Script is added: a hook it does not override costs nothing per frame.
  virtual unsigned FrameHooks() const = 0;

 private:
  friend class engine::World;
  friend class engine::RoutineScheduler;
  friend class Behaviour;
  friend class SceneObject;
  // Whether the frame calls its hooks: started, enabled and on an active object. Kept as those
  // change, so that the frame's loops read the Script alone.
  void RefreshHooked() { hooked_ = started_ && Enabled() && Attached() && Object().ActiveInHierarchy(); }
  bool started_ = false;
  bool hooked_ = false;
  unsigned routines_ = ~0u;  // the scheduler's first slot of this Script's Routines, or none
};

// Wraps a callback so that it does nothing once `owner` is gone (for service and request
// callbacks that use their Script's fields).
template <class F>
auto GuardedBy(const Script& owner, F fn) {
  std::weak_ptr<LifeToken> life = owner.Life();
  return [life, fn = std::move(fn)](auto&&... args) {
    auto token = life.lock();
    if (token && token->alive) fn(std::forward<decltype(args)>(args)...);
  };
}

// The registry of Script types that scene files can name.
using ScriptFactory = std::unique_ptr<Script> (*)();
void RegisterScriptType(const char* name, ScriptFactory factory);

namespace detail {
// `bit` when the hook named by the member pointer type is declared below Script (the type or a
// base between overrides it); 0 when it is still Script's own.
template <class HookPointer>
constexpr unsigned HookBit(unsigned bit) {
  return std::is_same_v<HookPointer, void (Script::*)()> ? 0u : bit;
}
template <class T>
const char* RefTypeName() {
  if constexpr (std::is_same_v<T, SceneObject>) {
    return "SceneObject";
  } else if constexpr (std::is_same_v<T, Script> || std::is_same_v<T, Behaviour> ||
                       std::is_same_v<T, Component>) {
    return "Script";
  } else {
    return T::kTypeName;
  }
}
}  // namespace detail

}  // namespace zk

// Inside a Script class: gives it its type name and records which per-frame hooks it has.
#define ZK_SCRIPT(Type)                                                               \
  ZK_COMPONENT(Type)                                                                  \
  unsigned FrameHooks() const override {                                              \
    return ::zk::detail::HookBit<decltype(&Type::Update)>(::zk::kUpdateHook) |        \
           ::zk::detail::HookBit<decltype(&Type::LateUpdate)>(::zk::kLateUpdateHook); \
  }

// In the Script's .cpp file: makes the type known to scene files.
#define ZK_REGISTER_SCRIPT(Type)                                                         \
  namespace {                                                                            \
  const bool registered_##Type = [] {                                                    \
    ::zk::RegisterScriptType(#Type, []() -> std::unique_ptr<::zk::Script> {              \
      return std::make_unique<Type>();                                                   \
    });                                                                                  \
    return true;                                                                         \
  }();                                                                                   \
  }
