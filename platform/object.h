// Scene objects and their components: names, tags, layers, activity, transforms, hierarchy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace zk {

class SceneObject;
class Script;
class Describer;
namespace engine {
class World;
struct ObjectAccess;
}

// An object's children and components, in the engine's block pool beside the object itself.
using ObjectList = std::vector<SceneObject*, detail::BlockAllocator<SceneObject*>>;
class Component;
using ComponentList = std::vector<std::unique_ptr<Component>, detail::BlockAllocator<std::unique_ptr<Component>>>;

// Something attached to a SceneObject. Components are owned by their object.
class Component : public Lived {
 public:
  ~Component() override = default;
  SceneObject& Object() const { return *object_; }
  bool Attached() const { return object_ != nullptr; }
  // The type name used in scene files ("AudioSource", "CameraAttack", ...).
  virtual const char* TypeName() const = 0;
  // True for components that can be switched on and off (Scripts, sources, agents, widgets...).
  virtual bool IsBehaviour() const { return false; }
  // The component as a Script, or nullptr: a cheap test for the engine's hot loops.
  virtual Script* AsScript() { return nullptr; }
  // Lists the fields (per-scene, then run-time, in declaration order) and the operations.
  virtual void Describe(Describer&) {}

 private:
  friend class engine::World;
  friend struct engine::ObjectAccess;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  unsigned roles_ = 0;  // the engine's systems that keep it (known once, when it is attached)
};

// Inside a component class: gives it the type name that scene files use.
#define ZK_COMPONENT(Type)                        \
 public:                                          \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override { return kTypeName; }

// A component with an enabled flag. A disabled Script gets no hooks but keeps its Routines.
class Behaviour : public Component {
 public:
  bool IsBehaviour() const override { return true; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

 protected:
  virtual void OnEnabledChanged() {}

 private:
  bool enabled_ = true;
};

// One object of the loaded scene.
class SceneObject : public Lived {
 public:
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Deactivating ends the Routines of every Script in the subtree.
  void SetActive(bool active);

  // Transform. World values go through the parents; local values are relative to the parent.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 local);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat local);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale);
  Vec3 LossyScale() const;
  Vec3 Forward() const;
  Vec3 Up() const;
  Vec3 Right() const;
  // The object's own downward direction (minus its up axis).
  Vec3 Down() const { return -Up(); }
  // Turns the object so that its forward axis points at `target` (world up kept).
  void LookAt(Vec3 target);
  // Rotates by Euler angles in degrees about the object's own axes.
  void Rotate(Vec3 degrees);
  // Moves by `delta` in world axes.
  void Translate(Vec3 delta);
  // Local-to-world matrix.
  glm::mat4 WorldMatrix() const;

  SceneObject* Parent() const { return parent_; }
  // Reparents; with keepWorld the world placement is kept, else the local values are kept.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int index) const;
  const ObjectList& Children() const { return children_; }
  // The first direct child with this exact name, or none.
  SceneObject* FindChild(std::string_view name) const;

  // The first component of type T in attachment order, or none.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // The first Script, or none.
  Script* FirstScript() const;
  // The first switchable component (a Script or another Behaviour), or none.
  Behaviour* FirstBehaviour() const;
  const ComponentList& Components() const { return components_; }

  // True once Destroy was asked for; the object stays until the end of the frame.
  bool IsDestroyed() const { return destroyed_; }
  // Creation order within the world; used for deterministic ordering.
  unsigned long long Serial() const { return serial_; }

 private:
  friend class engine::World;
  friend struct engine::ObjectAccess;  // the engine's way to the world an object lives in
  SceneObject() = default;
  void MarkTransformChanged();
  void RefreshActive(bool parentActive);
  void RecomputeWorld() const;

  // What the frame's walks over thousands of objects read (placement, activity, the way up and
  // to the world) comes first, together; names and lists after it.
  engine::World* world_ = nullptr;
  SceneObject* parent_ = nullptr;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable bool worldDirty_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool freeing_ = false;  // in the batch the world is freeing now
  int layer_ = 0;
  mutable Quat worldRotation_{1, 0, 0, 0};
  ObjectList children_;
  mutable glm::mat4 worldMatrix_{1};
  ComponentList components_;
  unsigned long long serial_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
};

}  // namespace zk
