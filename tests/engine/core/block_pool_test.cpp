// The block pool behind objects, components and Routines: sound blocks, laid out in the order
// they are asked for, reused once freed, and given back to their own thread's pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/block_pool.h"
#include "platform/ref.h"

namespace zk {
namespace {

std::uintptr_t At(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

std::size_t Rounded(std::size_t size) {
  return (size + engine::kPooledBlockStep - 1) / engine::kPooledBlockStep * engine::kPooledBlockStep;
}

struct SizeCase {
  const char* name;
  std::size_t size;
};

const SizeCase kSizes[] = {
    {"one byte", 1},           {"just under a step", 15},  {"one step", 16},
    {"just over a step", 17},  {"a life token", 32},       {"an object", 272},
    {"the largest pooled", engine::kLargestPooledBlock},   {"just beyond the pool", engine::kLargestPooledBlock + 1},
    {"a large block", 8192},
};

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndKeepWhatIsWrittenIntoThem) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 40; ++i) {
      auto* b = static_cast<unsigned char*>(detail::AllocateBlock(c.size));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(At(b) % alignof(std::max_align_t), 0u);
      std::memset(b, i + 1, c.size);
      blocks.push_back(b);
    }
    for (int i = 0; i < 40; ++i) {
      for (std::size_t k = 0; k < c.size; ++k)
        if (blocks[i][k] != static_cast<unsigned char>(i + 1)) {
          ADD_FAILURE() << "block " << i << " was overwritten at byte " << k;
          break;
        }
    }
    for (unsigned char* b : blocks) detail::ReleaseBlock(b, c.size);
  }
}

TEST(BlockPool, AFreedBlockIsTheNextOneOfItsSizeHandedOut) {
  if (!engine::BlockPoolInUse()) GTEST_SKIP() << "the general heap serves every block here";
  for (const SizeCase& c : kSizes) {
    if (c.size > engine::kLargestPooledBlock) continue;
    SCOPED_TRACE(c.name);
    void* a = detail::AllocateBlock(c.size);
    void* b = detail::AllocateBlock(c.size);
    detail::ReleaseBlock(a, c.size);
    // Any size that rounds to the same step shares the free list.
    EXPECT_EQ(detail::AllocateBlock(Rounded(c.size)), a);
    detail::ReleaseBlock(a, Rounded(c.size));
    detail::ReleaseBlock(b, c.size);
  }
}

TEST(BlockPool, BlocksAskedForOneAfterTheOtherLieOneAfterTheOther) {
  if (!engine::BlockPoolInUse()) GTEST_SKIP() << "the general heap serves every block here";
  // Whatever blocks of the size the pool has put aside come first; past them, every block is cut
  // right after the one before, but where a slab ends.
  std::vector<void*> blocks;
  for (int i = 0; i < 96; ++i) blocks.push_back(detail::AllocateBlock(200));
  int breaks = 0;
  for (std::size_t i = 65; i < blocks.size(); ++i) breaks += At(blocks[i]) != At(blocks[i - 1]) + Rounded(200);
  EXPECT_LE(breaks, 1);
  for (void* b : blocks) detail::ReleaseBlock(b, 200);
}

TEST(BlockPool, AThreadThatEndsLeavesItsPoolToTheNextOne) {
  if (!engine::BlockPoolInUse()) GTEST_SKIP() << "the general heap serves every block here";
  void* freed = nullptr;
  void* next = nullptr;
  std::thread([&] {
    freed = detail::AllocateBlock(80);
    detail::ReleaseBlock(freed, 80);
  }).join();
  std::thread([&] { next = detail::AllocateBlock(80); }).join();
  EXPECT_EQ(next, freed);
  detail::ReleaseBlock(next, 80);
}

TEST(BlockPool, ABlockFreedOnAnotherThreadGoesBackToThePoolItCameFrom) {
  if (!engine::BlockPoolInUse()) GTEST_SKIP() << "the general heap serves every block here";
  void* mine = nullptr;
  void* othersOwn = nullptr;
  bool cameBack = false;
  std::thread owner([&] {
    mine = detail::AllocateBlock(48);
    std::thread([&] {
      detail::ReleaseBlock(mine, 48);
      // The other thread's own pool did not take it.
      othersOwn = detail::AllocateBlock(48);
    }).join();
    // The owner's pool hands it out again, once what it had put aside before is used up.
    std::vector<void*> taken;
    for (int i = 0; i < 5000 && !cameBack; ++i) {
      taken.push_back(detail::AllocateBlock(48));
      cameBack = taken.back() == mine;
    }
    for (void* b : taken) detail::ReleaseBlock(b, 48);
  });
  owner.join();
  EXPECT_NE(othersOwn, mine);
  EXPECT_TRUE(cameBack);
  detail::ReleaseBlock(othersOwn, 48);
}

// Objects derived from the engine's base keep their fields through the pool's operator new and
// the destructor of the most derived type frees the block of its own size.
struct Small : Lived {
  int value = 7;
};
struct Large : Lived {
  char bytes[3000] = {};
  int value = 9;
};

TEST(BlockPool, LivedObjectsOfAnySizeAreMadeAndFreedThroughTheirBase) {
  for (int round = 0; round < 3; ++round) {
    std::vector<Lived*> made;
    for (int i = 0; i < 50; ++i) {
      made.push_back(new Small());
      made.push_back(new Large());
    }
    for (std::size_t i = 0; i < made.size(); i += 2) {
      EXPECT_EQ(static_cast<Small*>(made[i])->value, 7);
      EXPECT_EQ(static_cast<Large*>(made[i + 1])->value, 9);
    }
    std::shared_ptr<LifeToken> token = made.front()->Life();
    for (Lived* l : made) delete l;
    EXPECT_FALSE(token->alive);
  }
}

}  // namespace
}  // namespace zk
