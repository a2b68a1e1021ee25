// The breakable screen.
#include "levels/screen.h"

#include "vocabulary/names.h"
#include "vocabulary/trophies.h"

namespace zk {

// Binds the hit operation to one trophy unlock; the script itself keeps no count of strikes.
ZK_REGISTER_SCRIPT(SCREEN)

void SCREEN::Describe(Describer& d) { d.Op(names::kHit, &SCREEN::Hit); }

void SCREEN::Hit() { trophies::Unlock(trophies::keys::kSCREENBreaker); }

}  // namespace zk
