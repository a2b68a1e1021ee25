// The block pool behind objects, components, their life tokens and Routines (platform/ref.h).
//
// A crowd of ads is tens of thousands of small pieces made together and freed together. From
// the C library's heap they lie wherever it finds room, and freeing them makes it merge
// neighbouring free chunks, walking memory that left the caches long ago. Here every size
// (rounded up to 16 bytes, up to 1 KiB) has its own slabs of 64 KiB: blocks are cut from the
// newest slab in the order they are asked for, so the pieces of objects made one after the
// other lie one after the other, and the frame's walks over them read memory in order. A freed
// block goes on its size's free list (nothing is merged) and is the next one handed out.
// Slabs are kept for the life of the program: a scene freed leaves its room to the next one.
//
// Each thread has its own pool; a block freed on another thread than the one that made it goes
// back to its own pool through that pool's locked return list. Under AddressSanitizer the pool
// steps aside, so that a use after free is still caught.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/core/block_pool.h"
#include "platform/ref.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_POOL_OFF 1
#endif
#endif

namespace zk::detail {

#if defined(ZK_POOL_OFF)

}  // namespace zk::detail
namespace zk::engine {
bool BlockPoolInUse() { return false; }
}  // namespace zk::engine
namespace zk::detail {

void* AllocateBlock(std::size_t size) { return ::operator new(size); }
void ReleaseBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kGrain = engine::kPooledBlockStep;
constexpr std::size_t kLargest = engine::kLargestPooledBlock;
constexpr std::size_t kSizes = kLargest / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool;

// At the start of every slab: the pool whose thread cuts blocks from it.
struct alignas(kGrain) SlabHeader {
  Pool* owner;
};

struct Pool {
  FreeBlock* free[kSizes] = {};
  char* next[kSizes] = {};  // the next uncut block of the size's newest slab
  char* end[kSizes] = {};
  // Blocks of this pool freed on other threads, taken back when a free list runs dry.
  std::mutex returnedLock;
  std::atomic<bool> anyReturned{false};
  FreeBlock* returned[kSizes] = {};
};

// Pools are never freed: their slabs may hold live blocks that any thread may free. A thread
// that ends leaves its pool to the next thread that starts, so that threads that come and go
// (a service's workers) reuse the same slabs rather than each cutting new ones.
std::mutex& PoolsLock() {
  static std::mutex* lock = new std::mutex();  // outlives every thread's last free
  return *lock;
}
std::vector<Pool*>& UnownedPools() {
  static std::vector<Pool*>* pools = new std::vector<Pool*>();
  return *pools;
}

thread_local Pool* tPool = nullptr;

// Hands the thread's pool on when the thread ends.
struct PoolKeeper {
  ~PoolKeeper() {
    if (!tPool) return;
    Pool* left = tPool;
    // Blocks this thread frees from here on go back through the return list.
    tPool = nullptr;
    const std::lock_guard<std::mutex> hold(PoolsLock());
    UnownedPools().push_back(left);
  }
};
thread_local PoolKeeper tKeeper;

Pool& ThisThreadsPool() {
  if (!tPool) {
    {
      const std::lock_guard<std::mutex> hold(PoolsLock());
      if (!UnownedPools().empty()) {
        tPool = UnownedPools().back();
        UnownedPools().pop_back();
      }
    }
    if (!tPool) tPool = new Pool();
    (void)&tKeeper;  // makes the keeper of this thread, which hands the pool on at its end
  }
  return *tPool;
}

std::size_t SizeIndex(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

SlabHeader& SlabOf(void* block) {
  return *reinterpret_cast<SlabHeader*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

void TakeBackReturned(Pool& pool) {
  const std::lock_guard<std::mutex> hold(pool.returnedLock);
  for (std::size_t i = 0; i < kSizes; ++i) {
    while (FreeBlock* b = pool.returned[i]) {
      pool.returned[i] = b->next;
      b->next = pool.free[i];
      pool.free[i] = b;
    }
  }
  pool.anyReturned.store(false, std::memory_order_relaxed);
}

// Slabs are cut from regions of 2 MiB which, where the system has them, lie on huge pages: a
// walk over tens of thousands of objects then crosses a few pages, not thousands.
constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;
void* NewSlab() {
  static std::mutex* lock = new std::mutex();
  static char* next = nullptr;
  static char* end = nullptr;
  const std::lock_guard<std::mutex> hold(*lock);
  if (next == end) {
    void* region = std::aligned_alloc(kRegionBytes, kRegionBytes);
    if (!region) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    ::madvise(region, kRegionBytes, MADV_HUGEPAGE);  // a hint: without it, ordinary pages
#endif
    next = static_cast<char*>(region);
    end = next + kRegionBytes;
  }
  void* slab = next;
  next += kSlabBytes;
  return slab;
}

void* CutBlock(Pool& pool, std::size_t index) {
  const std::size_t bytes = (index + 1) * kGrain;
  if (!pool.next[index] || static_cast<std::size_t>(pool.end[index] - pool.next[index]) < bytes) {
    void* slab = NewSlab();
    auto* header = new (slab) SlabHeader{&pool};
    pool.next[index] = reinterpret_cast<char*>(header + 1);
    pool.end[index] = static_cast<char*>(slab) + kSlabBytes;
  }
  void* block = pool.next[index];
  pool.next[index] += bytes;
  return block;
}

}  // namespace

void* AllocateBlock(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  Pool& pool = ThisThreadsPool();
  const std::size_t index = SizeIndex(size);
  FreeBlock* b = pool.free[index];
  if (!b && pool.anyReturned.load(std::memory_order_relaxed)) {
    TakeBackReturned(pool);
    b = pool.free[index];
  }
  if (!b) return CutBlock(pool, index);
  pool.free[index] = b->next;
  return b;
}

void ReleaseBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(block);  // not every compiler has the sized form on by default
    return;
  }
  const std::size_t index = SizeIndex(size);
  auto* b = static_cast<FreeBlock*>(block);
  Pool* owner = SlabOf(block).owner;
  if (owner == tPool) {
    b->next = owner->free[index];
    owner->free[index] = b;
    return;
  }
  const std::lock_guard<std::mutex> hold(owner->returnedLock);
  b->next = owner->returned[index];
  owner->returned[index] = b;
  owner->anyReturned.store(true, std::memory_order_relaxed);
}

}  // namespace zk::detail
namespace zk::engine {
bool BlockPoolInUse() { return true; }
}  // namespace zk::engine
namespace zk::detail {

#endif

}  // namespace zk::detail
