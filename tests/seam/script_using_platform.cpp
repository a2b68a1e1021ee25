// A Script as the game writes them: platform/ and vocabulary/ only. It must build.
#include "platform/platform.h"
#include "vocabulary/names.h"

namespace zk {
class SeamProbeFine : public Script {
  ZK_SCRIPT(SeamProbeFine)
 public:
  void Update() override { App::Log(names::kHit); }
};
}  // namespace zk
