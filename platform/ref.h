// Weak references to engine-owned objects: empty once the object is gone.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace zk {

namespace detail {
// The engine's pool of small blocks (objects, components, their life tokens, Routines): blocks
// of one size come from shared slabs in the order they are asked for, and a freed block is the
// next one of its size handed out. `size` on release is the size that was asked for.
void* AllocateBlock(std::size_t size);
void ReleaseBlock(void* block, std::size_t size) noexcept;

// An allocator over that pool, for the shared state of a life token.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if constexpr (alignof(T) > alignof(std::max_align_t)) return std::allocator<T>().allocate(n);
    else return static_cast<T*>(AllocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > alignof(std::max_align_t)) std::allocator<T>().deallocate(p, n);
    else ReleaseBlock(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};
}  // namespace detail

// Shared by an engine-owned object and every reference to it; cleared when the object is freed.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Script may hold a reference to (objects and components). They and their
// life tokens live in the engine's block pool.
class Lived {
 public:
  Lived() : life_(std::allocate_shared<LifeToken>(detail::BlockAllocator<LifeToken>())) {}
  Lived(const Lived&) = delete;
  Lived& operator=(const Lived&) = delete;
  virtual ~Lived() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

  // The destructor is virtual: `size` is that of the object's own type.
  static void* operator new(std::size_t size) { return detail::AllocateBlock(size); }
  static void operator delete(void* p, std::size_t size) noexcept { detail::ReleaseBlock(p, size); }
  // A type aligned beyond the pool's 16 bytes comes from the general heap.
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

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
