// A panel's own close button: "Close" hides the object this Script sits on (the information
// and help panels of the web menu).
#pragma once

#include "platform/platform.h"

namespace zk {

class PanelCloser : public Script {
  ZK_SCRIPT(PanelCloser)
 public:
  void Describe(Describer& d) override;
  void Close();
};

}  // namespace zk
