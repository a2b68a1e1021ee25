// Weak references to engine-owned objects: empty once the object is gone.
#pragma once

#include <memory>

namespace zk {

// Shared by an engine-owned object and every reference to it; cleared when the object is freed.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Script may hold a reference to (objects and components).
class Lived {
 public:
  Lived() : life_(std::make_shared<LifeToken>()) {}
  Lived(const Lived&) = delete;
  Lived& operator=(const Lived&) = delete;
  virtual ~Lived() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

// A reference that reads as empty once its target has been freed (destroyed objects are
// freed at the end of the frame in which they were destroyed).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace zk
