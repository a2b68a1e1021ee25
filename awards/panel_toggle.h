// A scene helper for the online panels' buttons: it sits on an object that stays active and
// shows or hides the panel it names (the award panel's close and OK buttons, the news body).
#pragma once

#include "platform/platform.h"

namespace zk {

class PanelToggle : public Script {
  ZK_SCRIPT(PanelToggle)
 public:
  // Per-scene.
  Ref<SceneObject> Panel;

  void Show();
  void Hide();
  void Describe(Describer& d) override;
};

}  // namespace zk
