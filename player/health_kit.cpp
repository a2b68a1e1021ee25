// The health kit's registration; its logic is the shared kit's.
#include "player/health_kit.h"

namespace zk {
ZK_REGISTER_SCRIPT(HealthKit)
}  // namespace zk
