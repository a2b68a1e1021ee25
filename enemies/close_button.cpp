// The ad's close button and its other hit-relaying parts.
#include "enemies/close_button.h"

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(CloseButton)

void CloseButton::Describe(Describer& d) {
  d.PerScene("ParentCode", ParentCode);
  d.PerScene("IsCloseButton", IsCloseButton);
  d.Op(names::kHit, &CloseButton::Hit);
}

void CloseButton::Hit(float damage) {
  // The relay carries a floating-point value; the ad takes it as the same whole number.
  if (IsCloseButton) SendNamedMessage(ParentCode, names::kHit2, 2.0 * damage);
  else SendNamedMessage(ParentCode, names::kHit, static_cast<double>(damage));
}

}  // namespace zk
