// The downloaded pictures, held in memory for the renderers.
#include "engine/core/runtime_textures.h"

#include <deque>
#include <map>
#include <mutex>

namespace zk::engine::RuntimeTextures {

namespace {
constexpr std::size_t kKept = 16;

struct Store {
  std::mutex mutex;
  // Starts at 1 because a runtimeId of 0 marks a texture that is not a runtime one, as CacheName
  // tests.
  int next = 1;
  std::map<int, std::shared_ptr<const std::string>> byId;
  // Ids as they were added, oldest at the front; it must hold the same ids as byId.
  std::deque<int> order;
};

Store& TheStore() {
  static Store store;
  return store;
}
}  // namespace

TextureRef Add(std::string png) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int id = s.next++;
  s.byId[id] = std::make_shared<const std::string>(std::move(png));
  s.order.push_back(id);
  // Adding picture 17 drops id 1. A caller still holding the pointer from Find keeps those bytes
  // alive.
  while (s.order.size() > kKept) {
    s.byId.erase(s.order.front());
    s.order.pop_front();
  }
  TextureRef t;
  t.runtimeId = id;
  return t;
}

std::shared_ptr<const std::string> Find(int runtimeId) {
  Store& s = TheStore();
  // The lock covers the lookup and the copy of the shared pointer.
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.byId.find(runtimeId);
  return it == s.byId.end() ? nullptr : it->second;
}

std::string CacheName(const TextureRef& texture) {
  return texture.runtimeId ? "runtime:" + std::to_string(texture.runtimeId) : std::string();
}

}  // namespace zk::engine::RuntimeTextures
