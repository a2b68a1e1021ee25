// A scene helper for buttons that open and close a panel (help, options, the locked-mode note):
// it sits on an object that stays active and shows or hides the panel it names.
#pragma once

#include "platform/platform.h"

namespace zk {

class PanelSwitch : public Script {
  ZK_SCRIPT(PanelSwitch)
 public:
  // Per-scene.
  Ref<SceneObject> Panel;

  void Show();
  void Hide();
  void Toggle();
  void Describe(Describer& d) override;
};

}  // namespace zk
