// The engine's pool of small blocks (declared for everyone in platform/ref.h).
#pragma once

#include <cstddef>

namespace zk::engine {

// Whether blocks come from the pool's slabs: false under AddressSanitizer, which then sees every
// block as the general heap's, so that a use after free is caught.
bool BlockPoolInUse();
// The largest size the pool serves and the step its sizes go up in; larger blocks are the
// general heap's.
inline constexpr std::size_t kLargestPooledBlock = 1024;
inline constexpr std::size_t kPooledBlockStep = 16;

}  // namespace zk::engine
