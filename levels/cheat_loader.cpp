/*
 * Being hit shows the loading panel, if one is set, and then loads the tester area.
 */
#include "levels/cheat_loader.h"

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(CheatLoader)

void CheatLoader::Describe(Describer& d) {
  d.PerScene("LoadingPanel", LoadingPanel);
  d.Op(names::kHit, &CheatLoader::Hit);
}

void CheatLoader::Hit() {
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene("Area_51");
}

}  // namespace zk
