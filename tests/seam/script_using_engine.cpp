// A Script that reaches past the seam into the engine. It must not build.
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {
class SeamProbeEngine : public Script {
  ZK_SCRIPT(SeamProbeEngine)
 public:
  void Update() override { engine::World::Current()->RequestQuit(); }
};
}  // namespace zk
