// Pictures downloaded while the game runs (a news picture): kept as PNG bytes under a number,
// which a TextureRef carries as its `runtimeId`. Renderers decode them on first use.
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"

namespace zk::engine::RuntimeTextures {

// Keeps `png` and returns a texture naming it. The oldest pictures are let go once more than
// a few are held, so a menu opened again and again does not grow without end.
TextureRef Add(std::string png);
// The PNG bytes of a runtime texture, or none when it was never added or has been let go.
std::shared_ptr<const std::string> Find(int runtimeId);
// The name renderers cache a runtime texture under ("runtime:N"); empty for other textures.
std::string CacheName(const TextureRef& texture);

}  // namespace zk::engine::RuntimeTextures
