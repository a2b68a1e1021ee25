// Panels that stand over the play and take Enter and Escape while they show (the award claim
// over the death panel): what a Script beneath them may ask before it acts on those keys.
#pragma once

#include "platform/object.h"
#include "platform/scene.h"

namespace zk {

// Implemented by a Script that puts such panels up, beside its Script base.
class PanelOwner {
 public:
  virtual ~PanelOwner() = default;
  // One of its panels stands on the screen.
  virtual bool PanelShowing() const = 0;
};

// True while a panel of any active object's Script shows.
inline bool AnyPanelShowing() {
  for (SceneObject* o : AllObjects()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const PanelOwner* owner : o->GetComponents<PanelOwner>())
      if (owner->PanelShowing()) return true;
  }
  return false;
}

}  // namespace zk
