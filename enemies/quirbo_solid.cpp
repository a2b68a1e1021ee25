// The scoring floor tile.
#include "enemies/quirbo_solid.h"

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(QuirboSolid)

namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
// A colour lasts a whole number of seconds in [2, 10).
constexpr int kHoldMin = 2, kHoldEnd = 10;
constexpr float kAnswerPause = 2;  // seconds of game time between two answers to "Walking"
}  // namespace

void QuirboSolid::Describe(Describer& d) {
  d.PerScene("myRenderer", myRenderer);
  d.PerScene("defaultColor", defaultColor);
  d.Runtime("ManagerCode", ManagerCode);
  d.Runtime("isGood", isGood);
  d.Runtime("Waiting", Waiting);
  d.Op(names::kWalking, &QuirboSolid::Walking);
}

void QuirboSolid::Start() {
  StartGoodness();
  if (SceneObject* manager = FindWithTag(names::kManager)) ManagerCode = manager->FirstScript();
}

void QuirboSolid::Walking() {
  if (Waiting) return;
  if (isGood == -1) SendNamedMessage(ManagerCode, names::kAddKey, kLoss);
  else if (isGood == 1) SendNamedMessage(ManagerCode, names::kAddKey, kWin);
  // Also after a neutral answer: a tile that turns green now pays out up to 2 seconds later.
  StartRoutine(Wait(kAnswerPause));
}

Routine QuirboSolid::Goodness() {
  // The same colour may come twice in a row.
  const int r = Random::Range(-1, 2);
  Color c = defaultColor;
  if (r == 1) c = kGreen;
  else if (r == -1) c = kRed;
  if (myRenderer) {
    myRenderer->GetMaterial(0).color = c;
    myRenderer->SetSign(r == 1 ? "good" : r == -1 ? "bad" : "");
  }
  isGood = r;
  co_await WaitSeconds(Random::Range(kHoldMin, kHoldEnd));
  StartGoodness();
}

Routine QuirboSolid::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

}  // namespace zk
