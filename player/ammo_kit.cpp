// The ammunition kit's registration; its logic is the shared kit's.
#include "player/ammo_kit.h"

namespace zk {
ZK_REGISTER_SCRIPT(AmmoKit)
}  // namespace zk
